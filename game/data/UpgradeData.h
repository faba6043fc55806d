#pragma once
// Builds the per-kind count record's text from the store's count list (no data of its own).
#include <string>

class ZuData;

class UpgradeData {
public:
    explicit UpgradeData(ZuData& owner) : owner_(owner) {}
    // Appends a count entry (rno = idx) and refreshes the stored wrapper.
    void SetChaData(int idx, int chaidx, int cnt);
    // Refreshes the wrapper after a count was changed in place.
    void SetUpdateData();
    std::string SaveToString() const;

private:
    ZuData& owner_;
};
