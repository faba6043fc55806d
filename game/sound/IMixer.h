#pragma once
// What every mixer of the sound layer offers its owner.

namespace Qo {

class IMixer {
public:
    virtual ~IMixer() = default;
    virtual void Initialize() = 0;
    virtual void Clear() = 0;
};

}  // namespace Qo
