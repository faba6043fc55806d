#pragma once
// The kinds of popup result. Nothing in the game takes one; popups report their result
// through their OK, negative and close callbacks.
#include <cstdint>

namespace Qo {

enum class PopupEventType : std::int32_t {
    OK = 0,
    Yes = 1,
    No = 2,
    Close = 3,
};

}  // namespace Qo
