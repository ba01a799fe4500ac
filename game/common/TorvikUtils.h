#pragma once
/// The studio's function library: time-stamped and coloured logging, colour and hex text,
/// list shuffling and trimming, time and cost text, 2D geometry, texture rotation, a web fetch
/// and the device identifier. Stateless; every function is static.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <memory>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Texture2D;
}

class TorvikUtils {
public:
    TorvikUtils() = delete;

    // --- logging ----------------------------------------------------------------------------

    /// An information line: local time "HH:mm:ss:MM" (hour, minute, second, two-digit month),
    /// ": ", then the message.
    static void Log(std::string_view message);
    /// The same line with the message wrapped in the console's colour markup,
    /// "<color=#RRGGBB>message</color>", RRGGBB being RGBToHex(color).
    static void Log(std::string_view message, engine::Color color);
    /// The message alone as an error line.
    static void LogError(std::string_view message);
    /// The text Log writes for `message` at local time `when`.
    static std::string FormatLogLine(std::string_view message, std::chrono::system_clock::time_point when);

    // --- colours and hex ----------------------------------------------------------------------

    /// The hex digit of `dec` (0-15) as a one-character string; "" (and an error logged) for
    /// any other value.
    static std::string GetHex(int dec);
    /// Six upper-case hex digits RRGGBB; alpha ignored. Each channel, clamped to 0..1, is scaled
    /// by 255 and rounded to the nearest integer (halves to even), so every colour gives six
    /// digits: pure blue 0000FF, magenta FF00FF, red FF0000, mid grey (0.5) 808080.
    static std::string RGBToHex(engine::Color color);
    /// Parses "#" + 3, 4, 6 or 8 hex digits (or a colour name); transparent black (0, 0, 0, 0)
    /// if it cannot be parsed.
    static engine::Color HexToColor(std::string_view hex);

    // --- lists (in place; any list with size() and operator[]) --------------------------------

    /// Shuffles with a new generator seeded from the clock at each call: n = count; while
    /// n > 1: k = random integer in [0, n); n = n - 1; swap the items at k and n.
    template <class List> static void Shuffle(List& list);
    /// The seed of Shuffle: the current world's clock (real time in play, the simulated clock
    /// in headless runs, so a seeded run repeats), the system clock when there is no world.
    static std::uint32_t ShuffleSeed();
    /// While the list has more than `maxItems` items (a negative count counts as 0), removes
    /// the last one.
    template <class List> static void ReduceList(List& list, int maxItems);

    // --- time and cost -----------------------------------------------------------------------

    /// "45s", "1m 1s", "1h 30m", "24h", "1d 2h": by the first rule that applies, total seconds
    /// <= 60 -> seconds component; total minutes <= 60 -> minutes and seconds components; total
    /// hours <= 24 -> hours and minutes components; total hours <= 25 -> whole total hours;
    /// otherwise days and hours components. Components as a time span's (seconds and minutes
    /// 0-59, hours 0-23; negative for a negative span). Any std::chrono duration converts.
    static std::string FormatTime(std::chrono::duration<double> t);
    /// The span's total minutes / 10, rounded up.
    static int CalculateGemCost(std::chrono::duration<double> difTime);
    /// minutes / 10 (as a float), rounded up.
    static int CalculateGemCost(int minutes);

    // --- strings and vectors -----------------------------------------------------------------

    /// "(x,y)" or "x,y" (spaces around the numbers allowed; further pieces ignored) -> (x, y);
    /// nothing if there is no comma or a piece is not a decimal number.
    static std::optional<engine::Vector2> StringToVector2(std::string_view sVector);
    /// Each component rounded to the nearest integer, halves to even.
    static engine::Vector2 RoundVector(engine::Vector2 vector);
    /// The text resource at resource path `file` split at "\r\n", empty lines dropped; no lines
    /// (the engine logs the error) if the resource is missing.
    static std::vector<std::string> GetLinesFromFile(std::string_view file);
    /// The engine's URL escaping with every "+" then written "%20".
    static std::string MyEscapeURL(std::string_view url);
    /// The component-wise absolute value.
    static engine::Vector2 Abs(engine::Vector2 v);

    // --- geometry (angles in degrees) ----------------------------------------------------------

    /// Projection of `point` on the infinite line through `origin` and `end`; `origin` when the
    /// two coincide.
    static engine::Vector2 GetProjectionPointRay(engine::Vector2 point, engine::Vector2 origin,
                                                 engine::Vector2 end);
    /// Projection of `point` on the segment from `origin` to `end`, clamped to its ends.
    static engine::Vector2 GetProjectionPointSegment(engine::Vector2 point, engine::Vector2 origin,
                                                     engine::Vector2 end);
    /// True if a.y * b.x - a.x * b.y < 0.
    static bool IsLeft(engine::Vector2 a, engine::Vector2 b);
    /// The unsigned angle between `direction` and up (0, 1), positive when `direction` leans
    /// left (its angle to (-1, 0) is below 90), otherwise negative.
    static float CalculateRotation(engine::Vector2 direction);
    /// center + (radius * cos t, radius * sin t, 0): (radius, 0, 0) turned `t` degrees about z.
    static engine::Vector3 FindPointInRadius(engine::Vector3 center, float radius, float t);
    /// The point where the main camera's ray through `screenPos` (pixels, origin bottom-left)
    /// meets the plane z = 0. Without a main camera, or for a ray parallel to the plane, the
    /// ray's origin (or zero), with an error logged.
    static engine::Vector3 GetWorldPos(engine::Vector3 screenPos);

    // --- textures ----------------------------------------------------------------------------

    /// Rotates a grid of `wid` x `hi` pixels (rows bottom to top, `wid` pixels a row) by 90
    /// degrees into a grid `hi` wide and `wid` high: source row i, column j goes to
    /// hi * j + (hi - 1 - i) counter-clockwise, or hi * (wid - 1 - j) + i when `reverse`
    /// (clockwise). Empty (with an error logged) if `tex` does not hold wid x hi pixels.
    static std::vector<std::uint32_t> rotateTextureGrid(std::span<const std::uint32_t> tex, int wid, int hi,
                                                        bool reverse);
    /// A new texture `image.height()` wide and `image.width()` high holding `image` turned by
    /// 90 degrees (rotateTextureGrid of its pixels), marked for upload.
    static std::shared_ptr<engine::Texture2D> rotateTexture(const engine::Texture2D& image, bool reverse);

    // --- device and network ------------------------------------------------------------------

    /// The identifier that registers this device for test advertisements: Md5Sum of the
    /// device's "android_id" setting, upper case.
    static std::string GetAndroidAdMobID();
    /// MD5 of the text's bytes (UTF-8) as 32 lower-case hex digits; "" if MD5 is unavailable.
    static std::string Md5Sum(std::string_view strToEncrypt);
    /// GETs `resource` (blocking: not for the frame path). For a status from 200 to 298, the
    /// first (at most) 80 characters of the body, never splitting a UTF-8 sequence; otherwise,
    /// or if the request fails, "".
    static std::string GetHtmlFromUri(const std::string& resource);
    /// Always true.
    static bool CheckInternet();
};

template <class List> void TorvikUtils::Shuffle(List& list) {
    std::mt19937 rng(ShuffleSeed());
    std::size_t n = std::size(list);
    while (n > 1) {
        const std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
        --n;
        using std::swap;
        swap(list[k], list[n]);
    }
}

template <class List> void TorvikUtils::ReduceList(List& list, int maxItems) {
    const std::size_t keep = maxItems > 0 ? static_cast<std::size_t>(maxItems) : 0;
    while (std::size(list) > keep)
        list.pop_back();
}
