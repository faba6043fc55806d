#pragma once
// The shapes shared by every ad of the advertising SDK stand-in (namespace sdk::ads): the ad
// request and its builder, banner sizes and positions, the reward of a rewarded ad, and the
// events an ad raises.
//
// Events are raised only by the simulator's delivery at the start of a frame (AdSimulator), on
// the main thread, never inside the call that caused them. A handler is added with an owner
// and removed by that owner, as an SDK's event subscription is:
//
//   ad->OnAdLoaded.Add(this, [this] { HandleLoaded(); });
//   ad->OnAdLoaded.Remove(this);
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk::ads {

class AdRequest {
public:
    class Builder {
    public:
        // Devices that receive test ads for this request (their advertising ids).
        Builder& AddTestDevice(std::string deviceId) {
            testDevices_.push_back(std::move(deviceId));
            return *this;
        }
        AdRequest Build() const { return AdRequest(testDevices_); }

    private:
        std::vector<std::string> testDevices_;
    };

    AdRequest() = default;
    const std::vector<std::string>& testDevices() const { return testDevices_; }

private:
    explicit AdRequest(std::vector<std::string> testDevices) : testDevices_(std::move(testDevices)) {}
    std::vector<std::string> testDevices_;
};

// A banner's size in density-independent pixels; the smart banner spans the screen's width.
struct AdSize {
    int width = 320;
    int height = 50;
    bool smart = false;

    static constexpr AdSize Banner() { return {320, 50, false}; }
    static constexpr AdSize MediumRectangle() { return {300, 250, false}; }
    static constexpr AdSize IABBanner() { return {468, 60, false}; }
    static constexpr AdSize Leaderboard() { return {728, 90, false}; }
    static constexpr AdSize SmartBanner() { return {-1, 50, true}; }
    bool operator==(const AdSize&) const = default;
};

// Where a banner is anchored on the screen.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct Reward {
    std::string type;
    double amount = 0;
};

// Handlers in the order added; an owner removes every handler it added.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Add(const void* owner, Handler handler) { handlers_.push_back({owner, std::move(handler)}); }
    void Remove(const void* owner) {
        std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool empty() const { return handlers_.empty(); }
    // The handlers as they are when the call begins; they may add and remove meanwhile.
    void Invoke(const Args&... args) const {
        std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot) e.handler(args...);
    }

private:
    struct Entry {
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

}  // namespace sdk::ads
