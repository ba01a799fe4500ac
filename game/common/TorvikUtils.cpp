/*
 * Helper functions for logging, colours, time texts, parsing, plane geometry, pixel turning,
 * hashing and web reads, with no state kept between calls. Some build on others: the coloured Log
 * goes through the stamped one, RGBToHex through GetHex, and rotateTexture through
 * rotateTextureGrid. Input that cannot be used is mostly answered with a plain value such as an
 * empty string, nullopt or a zero vector, in some cases with an error logged, so callers must
 * check for that value where it matters. GetWorldPos and ShuffleSeed also read the running world's
 * camera or clock.
 */
#include "game/common/TorvikUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Mathf.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Md5.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

// --- logging --------------------------------------------------------------------------------

std::string TorvikUtils::FormatLogLine(std::string_view message, std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    // localtime_r fills this local struct, where localtime would share one static buffer between
    // threads.
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[48];
    // The last field is the month, not milliseconds: the studio's log format has always read so.
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_mon + 1);
    // tm_mon counts from 0, hence the added 1: a message at 14:05:09 in March begins "14:05:09:03:
    // ".
    std::string line(stamp);
    line += ": ";
    line += message;
    return line;
}

void TorvikUtils::Log(std::string_view message) {
    engine::Log::Info(FormatLogLine(message, std::chrono::system_clock::now()));
}

void TorvikUtils::Log(std::string_view message, engine::Color color) {
    std::string wrapped = "<color=#" + RGBToHex(color) + ">";
    wrapped += message;
    wrapped += "</color>";
    // The tags are in place before the stamp is added, so the stamp stays outside the coloured
    // part.
    Log(wrapped);
}

void TorvikUtils::LogError(std::string_view message) {
    // Errors go out without the time stamp that Log puts in front.
    engine::Log::Error(message);
}

// --- colours and hex ------------------------------------------------------------------------

std::string TorvikUtils::GetHex(int dec) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (dec < 0 || dec > 15) {
        engine::Log::Error("GetHex: " + std::to_string(dec) + " is not a hex digit value");
        return {};
    }
    return std::string(1, kDigits[dec]);
}

std::string TorvikUtils::RGBToHex(engine::Color color) {
    // Rounding the scaled channel as a whole (rather than its low digit alone) keeps every
    // result two digits wide: 0.5 gives 80 where the low digit alone would round up to 16.
    std::string out;
    out.reserve(6);
    // Alpha is left out, so colours that differ in transparency alone give the same text.
    for (float channel : {color.r, color.g, color.b}) {
        // NaN is replaced first because converting it to int below would be undefined.
        const float c = std::isnan(channel) ? 0.0f : engine::Mathf::Clamp01(channel);
        const int v = static_cast<int>(engine::Mathf::RoundToEven(c * 255.0f));
        // The clamp keeps v within 0 to 255, so both digits are valid for GetHex. For example 200
        // gives 200 / 16 = 12 and 200 % 16 = 8, written "C8".
        out += GetHex(v / 16);
        out += GetHex(v % 16);
    }
    return out;
}

engine::Color TorvikUtils::HexToColor(std::string_view hex) {
    engine::Color color;
    // Transparent black marks a failed parse; a caller cannot tell it from a text that really
    // names that colour.
    if (!engine::ColorUtility::TryParseHtmlString(hex, color)) return engine::Color(0, 0, 0, 0);
    return color;
}

// --- time and cost --------------------------------------------------------------------------

std::string TorvikUtils::FormatTime(std::chrono::duration<double> t) {
    // Whole nanoseconds, truncated towards zero as a time span's components are.
    double seconds = t.count();
    if (std::isnan(seconds)) seconds = 0;
    // Keeps the product below within 64 bits: 9.2e9 s becomes 9.2e18 ns, just under the limit of
    // about 9.22e18. NaN had to go first, as clamp would let it through.
    seconds = std::clamp(seconds, -9.2e9, 9.2e9);
    const std::int64_t ns = static_cast<std::int64_t>(seconds * 1e9);
    constexpr std::int64_t kSecond = 1'000'000'000, kMinute = 60 * kSecond, kHour = 60 * kMinute,
                           kDay = 24 * kHour;
    const auto s = std::to_string(ns / kSecond % 60);
    const auto m = std::to_string(ns / kMinute % 60);
    const auto h = std::to_string(ns / kHour % 24);
    if (ns <= kMinute) return s + "s";
    // For example 90 s gives "1m 30s".
    if (ns <= kHour) return m + "m " + s + "s";
    if (ns <= kDay) return h + "h " + m + "m";
    // The first hour past a full day is still told in hours: 24.5 h gives "24h", while 26 h falls
    // through to "1d 2h".
    if (ns <= 25 * kHour) return std::to_string(ns / kHour) + "h";
    return std::to_string(ns / kDay) + "d " + h + "h";
}

int TorvikUtils::CalculateGemCost(std::chrono::duration<double> difTime) {
    const float minutes = static_cast<float>(difTime.count() / 60.0);
    // Each started block of ten minutes costs one: 25 minutes give 2.5, rounded up to 3, and a
    // single second already costs 1. Zero time costs 0.
    return static_cast<int>(std::ceil(minutes / 10.0f));
}

int TorvikUtils::CalculateGemCost(int minutes) {
    // The division is done in float because integer division would drop the remainder before ceil
    // sees it: 11 minutes must give 2, not 1.
    return static_cast<int>(std::ceil(static_cast<float>(minutes) / 10.0f));
}

// --- strings and vectors --------------------------------------------------------------------

namespace {

std::string_view Trim(std::string_view s) {
    // Spaces and tabs are stripped, but not line breaks, so ParseDecimal rejects a number with a
    // line break beside it.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<float> ParseDecimal(std::string_view s) {
    s = Trim(s);
    // from_chars does not accept a leading plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "1.5x" is refused and not read as 1.5. from_chars ignores
    // the locale: the decimal mark is a point on every device.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::optional<engine::Vector2> TorvikUtils::StringToVector2(std::string_view sVector) {
    // The brackets are optional, but they are removed just as a pair; a single one stays and makes
    // the number beside it fail.
    if (sVector.size() >= 2 && sVector.front() == '(' && sVector.back() == ')')
        sVector = sVector.substr(1, sVector.size() - 2);
    const size_t comma = sVector.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view second = sVector.substr(comma + 1);
    const auto x = ParseDecimal(sVector.substr(0, comma));
    // Cutting at a second comma lets a three-part text through with its last part ignored: "(1, 2,
    // 3)" gives (1, 2).
    const auto y = ParseDecimal(second.substr(0, second.find(',')));
    if (!x || !y) return std::nullopt;
    return engine::Vector2(*x, *y);
}

engine::Vector2 TorvikUtils::RoundVector(engine::Vector2 vector) {
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    return {engine::Mathf::RoundToEven(vector.x), engine::Mathf::RoundToEven(vector.y)};
}

std::vector<std::string> TorvikUtils::GetLinesFromFile(std::string_view file) {
    std::vector<std::string> lines;
    const auto text = engine::Resources::LoadText(file);
    if (!text) return lines;
    // A view into text, which must stay alive through the loop; the lines themselves are copied
    // out.
    std::string_view rest = *text;
    while (!rest.empty()) {
        // Lines end at the pair "\r\n"; a lone "\n" stays inside its line. Empty lines are left
        // out, so positions in the result need not match line numbers in the file.
        const size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (!line.empty()) lines.emplace_back(line);
        // Must come before the step below, since npos + 2 would wrap round to 1 and the loop would
        // go on with the rest of the last line.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 2);
    }
    return lines;
}

std::string TorvikUtils::MyEscapeURL(std::string_view url) {
    std::string escaped = engine::WebRequest::EscapeURL(url);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // A plus sign means a space in form data but stands for itself in a URL path, whereas
        // "%20" is a space in both.
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

engine::Vector2 TorvikUtils::Abs(engine::Vector2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

// --- geometry -------------------------------------------------------------------------------

engine::Vector2 TorvikUtils::GetProjectionPointRay(engine::Vector2 point, engine::Vector2 origin,
                                                   engine::Vector2 end) {
    const engine::Vector2 d = end - origin;
    const float dd = engine::Vector2::Dot(d, d);
    // A line of no length has no direction; its only point is the origin.
    if (dd == 0.0f) return origin;
    // The factor is not limited to 0..1, so the result may lie beyond either point. For (3, 4) on
    // the line from (0, 0) to (10, 0) it is 30 / 100 = 0.3, giving (3, 0).
    return origin + d * (engine::Vector2::Dot(point - origin, d) / dd);
}

engine::Vector2 TorvikUtils::GetProjectionPointSegment(engine::Vector2 point, engine::Vector2 origin,
                                                       engine::Vector2 end) {
    const engine::Vector2 d = end - origin;
    const float s = engine::Vector2::Dot(point - origin, d);
    const float dd = engine::Vector2::Dot(d, d);
    // Also covers a segment of no length, where s is 0, so the division below never sees a zero
    // dd.
    if (s <= 0) return origin;
    // For the segment from (0, 0) to (10, 0), the point (15, 4) gives s = 150 against dd = 100 and
    // is held at the end.
    if (s >= dd) return end;
    return origin + d * (s / dd);
}

bool TorvikUtils::IsLeft(engine::Vector2 a, engine::Vector2 b) {
    // The sign of the cross product: true when b lies counter-clockwise from a, as with a = (1, 0)
    // and b = (0, 1), where 0 - 1 is negative. Parallel vectors give 0 and so false.
    return a.y * b.x - a.x * b.y < 0;
}

float TorvikUtils::CalculateRotation(engine::Vector2 direction) {
    const float angle = engine::Vector2::Angle(direction, engine::Vector2::up());
    // Angle has no sign, so the side is found by comparing with left: a direction pointing left
    // gives 90, one pointing right gives -90, and up gives 0.
    return engine::Vector2::Angle(direction, engine::Vector2::left()) < 90.0f ? angle : -angle;
}

engine::Vector3 TorvikUtils::FindPointInRadius(engine::Vector3 center, float radius, float t) {
    // t is in degrees: 0 lies on the positive x side of the centre and 90 on the positive y side.
    // The centre's z is kept.
    const float a = t * engine::Mathf::Deg2Rad;
    return center + engine::Vector3(radius * std::cos(a), radius * std::sin(a), 0.0f);
}

// --- textures -------------------------------------------------------------------------------

std::vector<std::uint32_t> TorvikUtils::rotateTextureGrid(std::span<const std::uint32_t> tex, int wid, int hi,
                                                          bool reverse) {
    // The negative tests come before the casts, and the product is taken in size_t so that large
    // sides do not overflow an int.
    if (wid < 0 || hi < 0 || tex.size() != static_cast<size_t>(wid) * static_cast<size_t>(hi)) {
        engine::Log::Error("rotateTextureGrid: " + std::to_string(tex.size()) + " pixels is not a " +
                           std::to_string(wid) + " x " + std::to_string(hi) + " grid");
        return {};
    }
    std::vector<std::uint32_t> out(tex.size());
    const size_t w = static_cast<size_t>(wid), h = static_cast<size_t>(hi);
    for (size_t i = 0; i < h; ++i) {
        for (size_t j = 0; j < w; ++j) {
            // The result has rows of h pixels and w such rows. With wid 3 and hi 2, the rows 1 2 3
            // / 4 5 6 become 4 1 / 5 2 / 6 3, or with reverse 3 6 / 2 5 / 1 4. Pixel 1 (i = 0, j =
            // 0) goes to index 1, or to 4 with reverse.
            const size_t to = reverse ? h * (w - 1 - j) + i : h * j + (h - 1 - i);
            out[to] = tex[i * w + j];
        }
    }
    return out;
}

// --- device and network ---------------------------------------------------------------------

std::string TorvikUtils::GetAndroidAdMobID() {
    const auto id = engine::DeviceSettings::GetSecureString(engine::DeviceSettings::kAndroidId);
    if (!id) return {};
    std::string hash = Md5Sum(*id);
    std::transform(hash.begin(), hash.end(), hash.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return hash;
}

std::string TorvikUtils::Md5Sum(std::string_view strToEncrypt) {
    auto hex = engine::Md5::Hex(strToEncrypt);
    if (!hex) return {};
    // Restores leading zeros should the hash arrive shorter, so a non-empty result has at least 32
    // digits.
    if (hex->size() < 32) hex->insert(0, 32 - hex->size(), '0');
    return *hex;
}

std::string TorvikUtils::GetHtmlFromUri(const std::string& resource) {
    constexpr size_t kMaxCharacters = 80;
    const engine::WebResponse response = engine::WebRequest::Get(resource);
    // A failed request gives the same empty string as a page with an empty body.
    if (!response.ok() || response.status < 200 || response.status > 298) return {};
    // Count characters, not bytes: a character starts at every byte that does not continue a
    // UTF-8 sequence.
    const std::string& body = response.body;
    size_t characters = 0, end = 0;
    for (; end < body.size(); ++end) {
        // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. A
        // two-byte character such as C3 A9 is thus counted once, at C3.
        const bool starts = (static_cast<unsigned char>(body[end]) & 0xC0) != 0x80;
        // Stops at the first byte of the 81st character, so the cut falls after 80 whole
        // characters and does not split one.
        if (starts && characters++ == kMaxCharacters) break;
    }
    return body.substr(0, end);
}

bool TorvikUtils::CheckInternet() {
    return true;
}

std::uint32_t TorvikUtils::ShuffleSeed() {
    const engine::World* world = engine::World::CurrentOrNull();
    // The clock's running seconds, not its date: a headless run's date is today's, its
    // running time repeats.
    const auto ticks =
        world ? static_cast<std::uint64_t>(world->clock().RealSeconds() * 1e9)
              : static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count());
    // Folds the upper half into the lower, so that the high bits of the count still influence the
    // 32-bit seed.
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

// --- camera and textures ---------------------------------------------------------------------

engine::Vector3 TorvikUtils::GetWorldPos(engine::Vector3 screenPos) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Error("GetWorldPos: there is no main camera");
        return {};
    }
    const engine::Ray ray = camera->ScreenPointToRay(screenPos);
    if (std::fabs(ray.direction.z) < 1e-6f) {
        // Parallel to the plane: the formula would divide by zero.
        engine::Log::Error("GetWorldPos: the camera's ray never meets the plane z = 0");
        return ray.origin;
    }
    // Solves origin.z + t * direction.z = 0 for t: an origin at z = -10 and a direction with z = 1
    // give t = 10.
    return ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
}

std::shared_ptr<engine::Texture2D> TorvikUtils::rotateTexture(const engine::Texture2D& image, bool reverse) {
    const int wid = image.width(), hi = image.height();
    const auto& bytes = image.pixels();
    std::vector<std::uint32_t> grid(static_cast<size_t>(wid) * static_cast<size_t>(hi));
    // A pixel is moved as one 4-byte unit, so the order of its channels does not matter. The
    // smaller of the two sizes is copied, which keeps both buffers within bounds.
    std::memcpy(grid.data(), bytes.data(), std::min(bytes.size(), grid.size() * 4));
    const std::vector<std::uint32_t> turned = rotateTextureGrid(grid, wid, hi, reverse);
    // Width and height change places, matching the layout that rotateTextureGrid returns.
    auto out = std::make_shared<engine::Texture2D>(hi, wid);
    out->name = image.name;
    out->filterLinear = image.filterLinear;
    std::memcpy(out->pixels().data(), turned.data(), std::min(out->pixels().size(), turned.size() * 4));
    // Comes after the copy, so that it acts on the turned pixels.
    out->Apply();
    return out;
}
