#pragma once

#include "app/models/FixtureMeta.hpp"
#include "platform/json/RecordShape.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Models {

// One page of a cursor-chained list, or the pages merged so far: the metadata stays that of the
// first page, while `items` and `nextCursor` grow and change as later pages are merged. The
// cursor is absent on the last page.
template <class Item>
struct PagedFixture {
    FixtureMeta meta;
    std::vector<Item> items;
    std::optional<std::string> nextCursor;

    static constexpr auto jsonShape() {
        return Json::keyedIgnoringUnknownKeys(Json::field(&PagedFixture::meta, "meta"),
                                              Json::field(&PagedFixture::items, "items"),
                                              Json::field(&PagedFixture::nextCursor, "nextCursor"));
    }
};

}  // namespace Models
