#pragma once

#include "app/models/Figure.hpp"
#include "app/models/FixtureMeta.hpp"
#include "platform/json/RecordShape.hpp"

#include <optional>
#include <string>

namespace Models {

// One holding of a portfolio: a row of the overview and the subject of the holding screen.
// Identified in lists by `id`.
struct Holding {
    // The service always writes all three, but the model does not rely on it.
    struct Label {
        std::optional<std::string> code;
        std::optional<std::string> market;
        std::optional<std::string> name;

        static constexpr auto jsonShape() {
            return Json::keyedIgnoringUnknownKeys(Json::field(&Label::code, "code"),
                                                  Json::field(&Label::market, "market"),
                                                  Json::field(&Label::name, "name"));
        }
    };

    std::string id;
    Label label;
    Figure quantity;
    Figure price;
    Figure value;
    Figure totalGain;
    Figure totalGainPercent;

    // The label's name, else its code, else the holding's id; an empty text counts as present.
    [[nodiscard]] std::string displayTitle() const;
    // The label's code and market, those present, joined by " · ".
    [[nodiscard]] std::string displaySubtitle() const;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&Holding::id, "id"), Json::field(&Holding::label, "label"),
            Json::field(&Holding::quantity, "quantity"), Json::field(&Holding::price, "price"),
            Json::field(&Holding::value, "value"), Json::field(&Holding::totalGain, "totalGain"),
            Json::field(&Holding::totalGainPercent, "totalGainPercent"));
    }
};
void jsonDecode(const Json::Decoder& decoder, Holding::Label& label);
void jsonDecode(const Json::Decoder& decoder, Holding& holding);

// The payload of the holding screen.
struct HoldingFixture {
    FixtureMeta meta;
    Holding holding;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&HoldingFixture::meta, "meta"),
                                              Json::field(&HoldingFixture::holding, "holding"));
    }
};
void jsonDecode(const Json::Decoder& decoder, HoldingFixture& fixture);

}  // namespace Models
