// The number texts: big integers, decimals, saved big numbers, long digit strings and the
// tables' strict number cells. What parses must print a text that parses to the same value.
#include <cstdlib>

#include "data/CsvLoader.h"
#include "engine/text/BigInteger.h"
#include "engine/text/Decimal.h"
#include "fuzz/FuzzTarget.h"
#include "text/BigNumber.h"

namespace {

void Run(std::string_view input) {
    if (std::optional<engine::BigInteger> big = engine::BigInteger::Parse(input)) {
        std::optional<engine::BigInteger> again = engine::BigInteger::Parse(big->ToString());
        if (!again || !(*again == *big)) std::abort();
    }
    if (std::optional<engine::Decimal> dec = engine::Decimal::Parse(input)) {
        std::optional<engine::Decimal> again = engine::Decimal::Parse(dec->ToString());
        if (!again || !(*again == *dec)) std::abort();
    }
    (void)BigNumber(input).ToStringForSave();
    (void)BigNumber::LongStringToBigNumber(input).ToStringForSave();
    int i = 0;
    float f = 0;
    (void)CsvLoader::ParseInt(input, i);
    (void)CsvLoader::ParseFloat(input, f);
}

}  // namespace

IDLEPARK_FUZZ_TARGET(number_text, Run)
