#pragma once

#include "app/models/Figure.hpp"
#include "app/models/FixtureMeta.hpp"
#include "platform/json/RecordShape.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Models {

// One portfolio, identified in lists by `id`. A row of the list carries its value; the portfolio
// of an overview comes without one.
struct PortfolioRow {
    std::string id;
    std::string name;
    std::string currency;
    std::optional<Figure> value;
    bool accessLost = false;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(
            Json::field(&PortfolioRow::id, "id"), Json::field(&PortfolioRow::name, "name"),
            Json::field(&PortfolioRow::currency, "currency"), Json::field(&PortfolioRow::value, "value"),
            Json::field(&PortfolioRow::accessLost, "accessLost"));
    }
};
void jsonDecode(const Json::Decoder& decoder, PortfolioRow& row);

// The payload of the portfolio list, rows in the order received.
struct PortfolioList {
    FixtureMeta meta;
    std::vector<PortfolioRow> items;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&PortfolioList::meta, "meta"),
                                              Json::field(&PortfolioList::items, "items"));
    }
};
void jsonDecode(const Json::Decoder& decoder, PortfolioList& list);

}  // namespace Models
