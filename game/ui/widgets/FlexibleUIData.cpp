/*
 * Turns skin asset text into a shared, read-only set of text and button styles. A load looks in a
 * cache by path first, then fetches the resource text and parses it through the field lists
 * declared with KWIMBO_RECORD_FIELDS.
 */
#include "game/ui/widgets/FlexibleUIData.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/JsonRecord.h"

#include <map>

KWIMBO_RECORD_FIELDS(FlexibleUIData::FlexibleTextData, name, type, fontAsset, fontStyle, fontSize, lineSpacing,
                     modifier, color, hasBestFit, hasOutline, outlineMaterial)
KWIMBO_RECORD_FIELDS(FlexibleUIData::FlexibleButtonProperties, buttonMode, buttonSprite, imageType, spriteColor)
KWIMBO_RECORD_FIELDS(FlexibleUIData::FlexibleButtonData, name, type, hasText, buttonProperties)
KWIMBO_RECORD_FIELDS(FlexibleUIData, flexibleUIText, flexibleUIButtons)

bool FlexibleUIData::Read(std::string_view text, FlexibleUIData& out, std::string& error) {
    // Parsed into a fresh object and moved over at the end, so a failure leaves `out` as the
    // caller had it.
    FlexibleUIData read;
    if (engine::StorageResult r = engine::JsonUtility::FromJsonOverwrite(text, read); !r) {
        error = r.Reason();
        return false;
    }
    out = std::move(read);
    return true;
}

std::shared_ptr<const FlexibleUIData> FlexibleUIData::Load(std::string_view resourcePath) {
    // One copy per path for the whole run: every widget shares it.
    static std::map<std::string, std::shared_ptr<const FlexibleUIData>, std::less<>> cache;
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<FlexibleUIData> data;
    if (auto text = engine::Resources::TryLoadText(resourcePath)) {
        data = std::make_shared<FlexibleUIData>();
        std::string error;
        if (!Read(*text, *data, error)) {
            engine::Log::Error("FlexibleUIData: " + engine::Resources::Resolve(resourcePath) + ": " + error);
            data = nullptr;
        }
    } else {
        engine::Log::Warning("FlexibleUIData: no skin asset \"" + std::string(resourcePath) + "\"");
    }
    // A null result is stored too: a missing or malformed asset is reported once and not tried
    // again until the next run.
    cache.emplace(std::string(resourcePath), data);
    return data;
}
