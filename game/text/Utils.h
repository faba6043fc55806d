#pragma once
// Class-wide utilities: time texts, time stamps and the daily rule (Utils_time.cpp); number
// texts, a character replacement, JSON conversions and small vector helpers (Utils_text.cpp);
// a list shuffle and a version comparison (Utils_misc.cpp); the directory archive
// (Utils_archive.cpp); resource texts, object-tree switches, UI geometry and hit tests, the
// vibration and the waiting routines (Utils_scene.cpp). Main thread only: the shared text
// builder and the shared hit list are not guarded.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Coroutine.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventHandlers.h"
#include "text/WebForm.h"

struct gzFile_s;  // zlib's gzip stream

class Utils {
public:
    static const engine::DateTime Epoch;  // 1970-01-01 00:00:00, universal time
    static inline std::string tempStringBuilder;                      // cleared before each use
    static inline const std::string strCurrencyHeader = "{0:#,0}";
    // The device orientation noted when auto-rotation was locked: 0, undetermined. Nothing
    // reads it.
    static inline int deviceOrientationAtAutoRotationLocked = 0;
    // The shared list of UI hits of IsUiWidgetHit, cleared before and after each use.
    static inline std::vector<engine::RaycastResult> hitRayCastResult;

    // ---- time ----
    // Countdown text: "00:00" for 0 or less; otherwise "[dD:][hh:]mm:ss", the day part from a
    // whole day on, the hour part only when the hours within the day are not 0:
    // 59 -> "00:59", 3600 -> "01:00:00", 90061 -> "1D:01:01:01", 176400 -> "2D:01:00:00".
    static std::string GetReplaceTime3(std::int64_t second);
    // Clock text: "mm:ss" below an hour, "hh:mm:ss" below a day, else "d" + "d:hh:mm:ss":
    // 3599 -> "59:59", 90061 -> "1d:01:01:01".
    static std::string GetTimeFormat(int time);
    // The daily rule: true when `oldDateTime` (local wall time) lies before the present local
    // time on another calendar date; false when it is at or after the present.
    static bool IsDifferentDay(const engine::DateTime& oldDateTime);
    // Whole seconds from Epoch to `value` (toward zero), saturated to the int range. The
    // value's frame (local or universal) is not converted.
    static int ConvertToTimestamp(const engine::DateTime& value);
    static float ConvertToTimestampDouble(const engine::DateTime& value);
    // Epoch plus the given seconds, universal time (to the microsecond).
    static engine::DateTime UnixTimeStampToDateTime(double unixTimeStamp);

    // ---- text ----
    // "0" for 0, otherwise the digits grouped by thousands: 1234567 -> "1,234,567".
    static std::string GetThousandCommaText(int data);
    // The number in the format strCurrencyHeader ("{0:#,0}"): 1234567 -> "1,234,567",
    // 0 -> "0", 1234.5 -> "1,235" (halves away from zero). Built in tempStringBuilder.
    static std::string GetCurrencyNumberString(int number);
    static std::string GetCurrencyNumberString(unsigned int number);
    static std::string GetCurrencyNumberString(double number);
    // `value` with the character (code point) at `index` replaced by `newchar`; `value`
    // itself when `index` is negative or at or past its end.
    static std::string StringReplaceAt(std::string_view value, int index, char32_t newchar);
    // The members of a JSON object; empty (with an error logged) for malformed text or another
    // kind of JSON value.
    static std::map<std::string, nlohmann::json> JsonToDict(std::string_view strInputJson);
    // One field per non-null member, the value as text (texts as they are, true/false as
    // "True"/"False", numbers in the general format, objects and arrays as compact JSON).
    // A form that would be empty gets the single field "this post is null" = 0.
    static WebForm JsonToWebForm(std::string_view strInputJson);

    static glm::vec3 ConvertVect2ToVect3(const glm::vec2& value);  // (x, y, 1)
    // The quadratic Bézier point through three points; t is clamped to [0, 1].
    static glm::vec3 Bezier(float t, const glm::vec3& startPos, const glm::vec3& pointPos, const glm::vec3& TargetPos);

    // ---- misc ----
    // Fisher-Yates from the end on the engine's random generator (seed it for a reproducible
    // order); nothing for an absent list.
    template <class T>
    static void Shuffle(std::vector<T>* list) {
        if (list == nullptr) return;
        for (std::size_t n = list->size(); n >= 2; --n) {
            const auto k = std::size_t(engine::Random::Range(0, int(n)));
            std::iter_swap(list->begin() + std::ptrdiff_t(k), list->begin() + std::ptrdiff_t(n - 1));
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(&list);
    }
    // Whether the device's system version (engine::Device::OperatingSystem(), with
    // "iPhone OS " and "iOS " removed) is at least `targetVersion` ("12.1"), comparing major,
    // minor and patch; missing or non-numeric parts count as 0.
    static bool IsEqualOrHighlIOSVersion(std::string_view targetVersion);
    // The same against a given description ("iOS 12.1.2").
    static bool IsEqualOrHighlIOSVersion(std::string_view targetVersion, std::string_view operatingSystem);

    // ---- scene ----
    // The text of the text resource at `fileName` ("LocalSpec/Shop"); "" when there is none.
    static std::string GetResourcesStringFile(std::string_view fileName);

    // Object-tree switches. "Active descendants" are the children whose own active flag is on,
    // and theirs, recursively: the part of the tree that shows when `obj` shows. `obj` itself
    // always takes part. Nothing happens for an absent `obj`.
    //
    // The engine has no sprite renderer of its own: world objects, flat sprites included (the
    // "Quad" mesh), are drawn by engine::MeshRenderer, so these switch MeshRenderers. Enable
    // reaches inactive descendants too; Disable only active ones.
    static void EnableAllSpriteRenderer(engine::GameObject* obj);
    static void DisableAllSpriteRenderer(engine::GameObject* obj);
    // Puts `obj` and its active descendants on the render layer `layer` (0..31).
    static void SetLayers(engine::GameObject* obj, int layer);
    // Plays every particle system of `obj` and its active descendants (one that is already
    // emitting goes on).
    static void PlayChildrenParticleSystem(engine::GameObject* obj);
    // The same systems, each cleared, rewound to time 0 together with its children, and played.
    static void RestartChildrenParticleSystem(engine::GameObject* obj);

    // UI geometry, as of the last UI layout (engine::Canvas::ForceUpdateCanvases brings it up
    // to date). The pivot offset of a rect is where its pivot lies inside it, measured from its
    // local origin: rect().min() + pivot * size, which is (0, 0) as long as the local origin is
    // the pivot, as the engine's rects have it.
    //
    // The screen position, in pixels, of `from`'s node moved by its pivot offset.
    static glm::vec2 GetUiRectPosition(const engine::RectTransform& from);
    // GetUiRectPosition(from) in the local space of `to` (canvas units, `to`'s pivot the
    // origin), less `to`'s pivot offset. (0, 0) minus that offset when `to` is seen edge-on.
    static glm::vec2 SwitchToUiRect(const engine::RectTransform& from, const engine::RectTransform& to);
    // True when a UI hit test at the screen point `_scrPos` (pixels) finds more than one widget
    // that takes hits, so a lone one (such as a full-screen backdrop) does not count; false when no
    // engine runs. Uses hitRayCastResult.
    static bool IsUiWidgetHit(glm::vec2 _scrPos);
    // A short vibration of the handset. The desktop has none: it logs the request only.
    static void StartVibrate();

    // Waiting routines, for StartCoroutine or co_await in another routine.
    //
    // Ends once `Action` has held on every frame for longer than `delay` seconds of real
    // (unscaled) time: each frame on which it holds adds the frame's unscaled duration to a
    // timer, including the frame the routine starts in, and a frame on which it fails resets
    // the timer to 0. It checks once per frame and ends on the first frame after the timer
    // passes `delay`. An absent `Action` ends it at once with an error line.
    static engine::Coroutine WaitFor(std::function<bool()> Action, float delay);
    // Turns `objThrowItem` about its depth axis on every frame for `throwFlyingTime` seconds of
    // game time so that its local up axis points along its motion since the last frame: by
    // -atan2(x, y) degrees of the point one second ahead (position + velocity) in its local
    // space. A frame of no game time (paused) turns nothing; the routine ends early when the
    // object is destroyed.
    static engine::Coroutine LookAtTarget(engine::GameObject* objThrowItem, float throwFlyingTime);

    // ---- directory archive ----
    // One gzip stream of entries, each: name length (int32 LE, UTF-16 units), the relative
    // path as UTF-16LE, data length (int32 LE), the bytes. No header, count or trailer.
    //
    // Every regular file below `sInDir` (symbolic links are not followed) goes in, in path
    // order; the archive itself is left out when it lies inside. The archive is written to a
    // temporary file beside `sOutFile` and renamed over it when complete. Failures (missing
    // directory, unreadable file, a file of 2 GiB or more, disk full) throw std::runtime_error
    // naming the path; the output is then left as it was.
    static void CompressDirectory(const std::filesystem::path& sInDir, const std::filesystem::path& sOutFile);
    // Writes the entry of the file `sRelativePath` under `sDir`.
    static void CompressFile(const std::filesystem::path& sDir, const std::string& sRelativePath, gzFile_s* zipStream);
    // Writes every entry of the archive under `sDir`, creating directories as needed and
    // overwriting files. An entry named by an absolute path, with ".." parts that lead outside
    // `sDir`, or through a symbolic link that does, is skipped with a warning; its whole path is
    // checked before any folder is made. Files are written to a temporary name created
    // exclusively, never through a link, then renamed into place. A damaged archive (not gzip,
    // cut short anywhere, negative lengths, a name over 4096 characters, lengths past the end
    // of the stream) throws std::runtime_error naming the entry; entries before it stay
    // written, and no partial file is left.
    static void DecompressToDirectory(const std::filesystem::path& sCompressedFile, const std::filesystem::path& sDir);
    // Reads one entry; false at the end of the archive.
    static bool DecompressFile(const std::filesystem::path& sDir, gzFile_s* zipStream);
};
