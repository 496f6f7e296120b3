#pragma once

#include "platform/json/RecordShape.hpp"
#include "platform/json/Value.hpp"

namespace Components::Schemas {

// Figures and payouts carry rules of their own, which the session checks on the raw body before
// any decoding; at this layer each is whatever JSON value stands in its place.

// A quantity, percentage or trade figure.
struct Figure {
    Json::Value value1;
    static constexpr auto jsonShape() { return Json::allOf(&Figure::value1); }
};
JSON_DECLARE_RECORD(Figure);

// A money figure: two parts read from the same value and written back into one place, so an
// object comes back as it was received.
struct MoneyFigure {
    Json::Value value1;
    Json::Value value2;
    static constexpr auto jsonShape() { return Json::allOf(&MoneyFigure::value1, &MoneyFigure::value2); }
};
JSON_DECLARE_RECORD(MoneyFigure);

// A holding's price.
struct PriceFigure {
    Json::Value value1;
    static constexpr auto jsonShape() { return Json::allOf(&PriceFigure::value1); }
};
JSON_DECLARE_RECORD(PriceFigure);

// One payout of a payouts page.
struct Payout {
    Json::Value value1;
    static constexpr auto jsonShape() { return Json::allOf(&Payout::value1); }
};
JSON_DECLARE_RECORD(Payout);

}  // namespace Components::Schemas
