#pragma once
// Builds the owned-animals record's text from the store's animal list (no data of its own).
#include <string>

class ZuData;

class CharacterData {
public:
    explicit CharacterData(ZuData& owner) : owner_(owner) {}
    // Appends an animal of kind (idx, chaidx) and refreshes the stored wrapper.
    void SetChaData(int idx, int chaidx);
    // Refreshes the wrapper after the caller removed an entry; the arguments are not used.
    void SaveRemoveData(int idx, int chaidx);
    std::string SaveToString() const;

private:
    ZuData& owner_;
};
