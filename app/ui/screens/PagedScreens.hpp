#pragma once

#include "app/models/PagedFixture.hpp"
#include "app/models/PayoutsFixture.hpp"
#include "app/models/TradesFixture.hpp"
#include "client/contract/ActivityRecords.hpp"

#include <QWidget>

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QPushButton;
class ScreenLayout;
class ScreenModel;
class SessionReads;

// The fixed texts of one paged list.
struct PagedListTexts {
    const char* title;
    const char* identifier;
    const char* emptyText;
    const char* loadMoreIdentifier;
};

// What the trades and payouts screens share: the first page loads when the screen comes into view
// with no page held, each further page on "Load more", and the pages are merged while the data
// version stays the same. Any failure but a cancellation drops the whole list and shows the error
// view for the rest of the screen's life.
class PagedScreenBase : public QWidget {
public:
    ~PagedScreenBase() override;

    // Loads one page: the next one after those held, or the first. Returns at once while a load
    // runs. Never fails to its caller; a load that `stop` cancels changes nothing but `loading`.
    void loadNextPage(std::stop_token stop = {});

    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] bool loading() const { return loading_; }

protected:
    PagedScreenBase(ScreenModel& model, const PagedListTexts& texts, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    [[nodiscard]] ScreenModel& model() const { return model_; }

    // The held page, as the derived screen keeps it.
    [[nodiscard]] virtual bool hasPage() const = 0;
    [[nodiscard]] virtual bool hasNextCursor() const = 0;
    [[nodiscard]] virtual std::size_t itemCount() const = 0;
    [[nodiscard]] virtual const Models::FixtureMeta& pageMeta() const = 0;
    [[nodiscard]] virtual std::vector<QWidget*> rows(std::size_t from) const = 0;
    virtual void dropPage() = 0;
    // Starts the read of the page after the held one, and its conversion, off the GUI thread; the
    // derived screen ends it on the GUI thread with `pageMerged` or `pageFailed`.
    virtual void fetchNextPage(std::stop_token stop) = 0;

    void pageMerged();
    // Must be the caller's last use of the screen: recording may sign the user out, which
    // discards the screens.
    void pageFailed(std::exception_ptr error);

private:
    void showListing();
    void addRows();
    void refreshLoadMore();

    ScreenModel& model_;
    PagedListTexts texts_;
    std::stop_source appearance_;
    bool failed_ = false;
    bool loading_ = false;
    bool reloadWhenIdle_ = false;
    QWidget* shown_ = nullptr;
    ScreenLayout* listing_ = nullptr;
    QWidget* emptyText_ = nullptr;
    QPushButton* loadMore_ = nullptr;
    std::size_t rowsShown_ = 0;
};

// One paged list. `Paging` names the item and service page types, the read, the texts and the row.
template <class Paging>
class PagedScreen final : public PagedScreenBase {
public:
    using Item = typename Paging::Item;
    using Page = Models::PagedFixture<Item>;

    PagedScreen(ScreenModel& model, std::shared_ptr<SessionReads> session, std::string portfolioID,
                std::optional<std::string> holdingID, QWidget* parent = nullptr);

    // The pages merged so far; absent before the first and after a failure.
    [[nodiscard]] const std::optional<Page>& page() const { return page_; }

private:
    [[nodiscard]] bool hasPage() const override { return page_.has_value(); }
    [[nodiscard]] bool hasNextCursor() const override { return page_ && page_->nextCursor.has_value(); }
    [[nodiscard]] std::size_t itemCount() const override { return page_ ? page_->items.size() : 0; }
    [[nodiscard]] const Models::FixtureMeta& pageMeta() const override { return page_->meta; }
    [[nodiscard]] std::vector<QWidget*> rows(std::size_t from) const override;
    void dropPage() override { page_.reset(); }
    void fetchNextPage(std::stop_token stop) override;
    void finishPage(Page&& next, const std::stop_token& stop);

    std::shared_ptr<SessionReads> session_;
    std::string portfolioID_;
    std::optional<std::string> holdingID_;
    std::optional<Page> page_;
};

struct TradesPaging {
    using Item = Models::Trade;
    using Record = Components::Schemas::Trades;
    static const PagedListTexts texts;
    static Record read(SessionReads& session, const std::string& portfolioID,
                       const std::optional<std::string>& holdingID, const std::optional<std::string>& cursor,
                       std::stop_token stop);
    // Headline, date and state lines, then the quantity, price and value cards.
    static QWidget* row(const Models::Trade& trade);
};

struct PayoutsPaging {
    using Item = Models::Payout;
    using Record = Components::Schemas::Payouts;
    static const PagedListTexts texts;
    static Record read(SessionReads& session, const std::string& portfolioID,
                       const std::optional<std::string>& holdingID, const std::optional<std::string>& cursor,
                       std::stop_token stop);
    // Headline and date lines, the note of an unkeyed payout, then the amount card.
    static QWidget* row(const Models::Payout& payout);
};

using TradesScreen = PagedScreen<TradesPaging>;
using PayoutsScreen = PagedScreen<PayoutsPaging>;

extern template class PagedScreen<TradesPaging>;
extern template class PagedScreen<PayoutsPaging>;
