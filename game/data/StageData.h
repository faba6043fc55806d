#pragma once
// Builds the stage record's text from the store's stage list (no data of its own).
#include <string>

class ZuData;

class StageData {
public:
    explicit StageData(ZuData& owner) : owner_(owner) {}
    // Appends a stage entry and refreshes the stored wrapper.
    void SetInitStageData(int idx, int glevel, int clevel);
    // Sets both levels of the entry with this idx and refreshes the wrapper.
    void SetStageData(int idx, int glevel, int clevel);
    std::string SaveToString() const;

private:
    ZuData& owner_;
};
