/*
 * Runs the paged list screens. PagedScreenBase holds the visible state: a loading indicator, then
 * either the listing or the error view. PagedScreen<Paging> keeps the merged page and starts
 * reads. A load goes from loadNextPage to fetchNextPage, whose read and conversion run off the GUI
 * thread through loadForScreen. Back on the GUI thread, finishPage merges the result and calls
 * pageMerged or pageFailed. Each appearance has a stop_source that hiding stops, so loads started
 * on showing are cancelled when the screen leaves view, while "Load more" loads are not.
 * TradesPaging and PayoutsPaging supply the read, texts and row widgets.
 */
#include "app/ui/screens/PagedScreens.hpp"

#include "app/models/ScreenData.hpp"
#include "app/models/TextJoining.hpp"
#include "app/ui/ClientErrorView.hpp"
#include "app/ui/FigureView.hpp"
#include "app/ui/LoadingIndicator.hpp"
#include "app/ui/PlainText.hpp"
#include "app/ui/ScreenLayout.hpp"
#include "app/ui/ScreenModel.hpp"
#include "app/ui/Stack.hpp"
#include "app/ui/TextStyles.hpp"
#include "app/ui/screens/ScreenLoad.hpp"
#include "client/session/MapFailure.hpp"
#include "client/session/SessionReads.hpp"
#include "platform/concurrency/CancellationError.hpp"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>
#include <utility>

// ---- the shared design ----

PagedScreenBase::PagedScreenBase(ScreenModel& model, const PagedListTexts& texts, QWidget* parent)
    : QWidget(parent), model_(model), texts_(texts), shown_(new LoadingIndicator) {
    // The frame holds exactly one widget, shown_, which replaceWidget later swaps for the listing
    // or the error view.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(shown_);
}

// A load still running sees its token stopped, including in judgedWithoutScreen once the screen is
// gone.
PagedScreenBase::~PagedScreenBase() { appearance_.request_stop(); }

void PagedScreenBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system and do not restart loading; only shows sent by
    // the application do.
    if (event->spontaneous()) {
        return;
    }
    // A fresh source for each appearance: the previous one was stopped on hide, and a stopped
    // source cannot be reset.
    appearance_ = std::stop_source();
    if (hasPage()) {
        // With a page already held nothing reloads; the listing only re-evaluates its collection
        // status.
        if (listing_) {
            listing_->reevaluateCollectionStatus();
        }
        return;
    }
    if (loading_) {
        // The load still running was cancelled when the screen was last hidden; the first page
        // loads once it has ended, rather than never.
        reloadWhenIdle_ = true;
        return;
    }
    loadNextPage(appearance_.get_token());
}

void PagedScreenBase::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        // Cancels loads bound to this appearance; a "Load more" load runs with a default token
        // that is never stopped.
        appearance_.request_stop();
        reloadWhenIdle_ = false;
    }
}

void PagedScreenBase::loadNextPage(std::stop_token stop) {
    // One load at a time: a request made while loading_ is set is dropped, not queued.
    if (loading_) {
        return;
    }
    loading_ = true;
    // Disables "Load more" before the read starts, so it cannot be pressed twice.
    refreshLoadMore();
    fetchNextPage(std::move(stop));
}

void PagedScreenBase::pageMerged() {
    loading_ = false;
    reloadWhenIdle_ = false;
    // Once failed, a page merged later is held but never shown; the error view stays.
    if (!failed_) {
        if (listing_) {
            addRows();
            listing_->reevaluateCollectionStatus();
        } else {
            showListing();
        }
    }
    refreshLoadMore();
}

void PagedScreenBase::pageFailed(std::exception_ptr error) {
    loading_ = false;
    // A cancelled load keeps the held page and the current view; only the button state is
    // refreshed.
    if (mapFailure(error) == ClientFailure::cancelled) {
        refreshLoadMore();
        // Example: the screen is hidden during its first load and shown again. That show set
        // reloadWhenIdle_, so now that the cancelled load has ended, the first page loads under
        // the new appearance's token.
        if (std::exchange(reloadWhenIdle_, false) && !hasPage()) {
            loadNextPage(appearance_.get_token());
        }
        return;
    }
    // Any other failure discards the held page and clears the pointers into the listing, which the
    // deleteLater below removes.
    dropPage();
    failed_ = true;
    reloadWhenIdle_ = false;
    listing_ = nullptr;
    emptyText_ = nullptr;
    loadMore_ = nullptr;
    auto* errorView = ClientErrorView::following(model_);
    // The layout item of the widget replaced is ours to delete.
    delete layout()->replaceWidget(shown_, errorView);
    // Deleted after the current event has been handled, not at once.
    shown_->deleteLater();
    shown_ = errorView;
    // Cleared so the window keeps no list title over the error view.
    setWindowTitle(QString());
    model_.recordFailure(error);
}

void PagedScreenBase::showListing() {
    std::vector<QWidget*> content;
    // An empty first page shows the empty text instead of rows; addRows removes it once rows
    // arrive.
    if (itemCount() == 0) {
        emptyText_ = plainLabel(QString::fromUtf8(texts_.emptyText));
        content.push_back(emptyText_);
    }
    for (QWidget* row : rows(0)) {
        content.push_back(row);
    }
    // Marks where the next addRows starts, so each item's row is built only once.
    rowsShown_ = itemCount();
    listing_ = new ScreenLayout(texts_.title, texts_.identifier, pageMeta(), content);
    loadMore_ = new QPushButton(withoutMnemonics(QStringLiteral("Load more")));
    loadMore_->setObjectName(QString::fromUtf8(texts_.loadMoreIdentifier));
    loadMore_->setMinimumHeight(44);
    // A load the user asked for is not bound to the screen being in view.
    connect(loadMore_, &QPushButton::clicked, this, [this] { loadNextPage(); });
    // Inserted at the end of the content, so it stays last; addRows relies on that to insert new
    // rows above it.
    listing_->insertContent(listing_->contentCount(), loadMore_, Qt::AlignLeft);

    delete layout()->replaceWidget(shown_, listing_);
    shown_->deleteLater();
    shown_ = listing_;
    setWindowTitle(listing_->windowTitle());
}

void PagedScreenBase::addRows() {
    if (itemCount() <= rowsShown_) {
        return;
    }
    if (emptyText_) {
        // Hidden at once so it disappears now, and deleted once control returns to the event loop.
        emptyText_->deleteLater();
        emptyText_->hide();
        emptyText_ = nullptr;
    }
    // New rows go above "Load more", which stays last.
    int at = listing_->contentCount() - 1;
    // Example: with 20 rows and the button, contentCount is 21, so the first new row goes in at 20
    // and the button moves down.
    for (QWidget* row : rows(rowsShown_)) {
        listing_->insertContent(at++, row);
    }
    rowsShown_ = itemCount();
}

void PagedScreenBase::refreshLoadMore() {
    if (loadMore_) {
        // Enabled only while the held page has a next cursor and no load runs; with no page held
        // it stays disabled.
        loadMore_->setEnabled(hasNextCursor() && !loading_);
    }
}

// ---- one list ----

template <class Paging>
PagedScreen<Paging>::PagedScreen(ScreenModel& model, std::shared_ptr<SessionReads> session, std::string portfolioID,
                                 std::optional<std::string> holdingID, QWidget* parent)
    : PagedScreenBase(model, Paging::texts, parent),
      session_(std::move(session)),
      portfolioID_(std::move(portfolioID)),
      holdingID_(std::move(holdingID)) {}

template <class Paging>
std::vector<QWidget*> PagedScreen<Paging>::rows(std::size_t from) const {
    std::vector<QWidget*> built;
    // Builds new widgets on each call for the items from `from` on: showListing passes 0, addRows
    // passes rowsShown_.
    for (std::size_t at = from; at < page_->items.size(); ++at) {
        built.push_back(Paging::row(page_->items[at]));
    }
    return built;
}

template <class Paging>
void PagedScreen<Paging>::fetchNextPage(std::stop_token stop) {
    // With no page held there is neither a cursor nor a version, so the read asks for the first
    // page and nothing ties it to a version.
    const std::optional<std::string> cursor = page_ ? page_->nextCursor : std::nullopt;
    const std::optional<std::string> heldVersion = page_ ? std::optional(page_->meta.dataVersion) : std::nullopt;
    // The page is converted off the GUI thread too, so the GUI thread only checks and merges it; a
    // conversion failure ends the load as a failed read would. A load the user started still
    // records its failure when the screen has been left meanwhile.
    loadForScreen<PagedScreen, Page>(
        model(), *this,
        [stop, cursor, session = session_, portfolioID = portfolioID_, holdingID = holdingID_] {
            // The lambda captures copies and not the screen, since it runs off the GUI thread and
            // may outlive the screen.
            return Models::ScreenData::convertPayload<Page>(
                Paging::read(*session, portfolioID, holdingID, cursor, stop));
        },
        {.succeeded = [stop](PagedScreen& screen, Page& next) { screen.finishPage(std::move(next), stop); },
         .failed = [](PagedScreen& screen, std::exception_ptr error) { screen.pageFailed(error); },
         // The screen is gone, its list with it; the page is still held to the data version.
         .judgedWithoutScreen =
             [stop, heldVersion](const Page& next) {
                 Concurrency::checkCancellation(stop);
                 // A page whose data version differs from the held one counts as an expired cursor
                 // (410), as in finishPage.
                 if (heldVersion && *heldVersion != next.meta.dataVersion) {
                     throw ClientFailure::http(410);
                 }
             }});
}

template <class Paging>
void PagedScreen<Paging>::finishPage(Page&& next, const std::stop_token& stop) {
    try {
        // Checked again on the GUI thread: a hide after the read has ended still cancels the
        // merge.
        Concurrency::checkCancellation(stop);
        // The first page is taken whole. Later pages append their items and take the new cursor
        // but keep the first page's meta.
        if (!page_) {
            page_ = std::move(next);
        } else if (page_->meta.dataVersion == next.meta.dataVersion) {
            page_->items.insert(page_->items.end(), std::make_move_iterator(next.items.begin()),
                                std::make_move_iterator(next.items.end()));
            page_->nextCursor = std::move(next.nextCursor);
        } else {
            // The data set changed under the cursor: the same answer as an expired cursor.
            throw ClientFailure::http(410);
        }
    } catch (...) {
        // Cancellation and a version change both reach pageFailed, which tells them apart with
        // mapFailure.
        pageFailed(std::current_exception());
        return;
    }
    pageMerged();
}

// Explicit instantiations matching the header's extern declarations, so other files use these
// instead of instantiating the template themselves.
template class PagedScreen<TradesPaging>;
template class PagedScreen<PayoutsPaging>;

// ---- rows ----

namespace {

std::string_view orUnavailable(const std::optional<std::string>& text) {
    // A missing field shows the fixed word rather than an empty line.
    return text ? std::string_view(*text) : std::string_view("Unavailable");
}

QLabel* line(std::string_view text, const std::string& identifier = {}) {
    QLabel* label = plainLabel(qText(text));
    // Lines given no identifier keep their default object name.
    if (!identifier.empty()) {
        label->setObjectName(qText(identifier));
    }
    return label;
}

QLabel* headline(std::span<const std::string_view> pieces, const std::string& identifier) {
    QLabel* label = line(Models::joinPieces(pieces), identifier);
    label->setFont(textFont(TextStyle::headline));
    return label;
}

}  // namespace

// In field order: title, list identifier, empty text, "Load more" identifier.
const PagedListTexts TradesPaging::texts{"Trades", "trades.list", "No trades", "trades.loadMore"};
const PagedListTexts PayoutsPaging::texts{"Payouts", "payouts.list", "No payouts", "payouts.loadMore"};

TradesPaging::Record TradesPaging::read(SessionReads& session, const std::string& portfolioID,
                                        const std::optional<std::string>& holdingID,
                                        const std::optional<std::string>& cursor, std::stop_token stop) {
    return session.trades(portfolioID, holdingID, cursor, std::move(stop));
}

PayoutsPaging::Record PayoutsPaging::read(SessionReads& session, const std::string& portfolioID,
                                          const std::optional<std::string>& holdingID,
                                          const std::optional<std::string>& cursor, std::stop_token stop) {
    return session.payouts(portfolioID, holdingID, cursor, std::move(stop));
}

QWidget* TradesPaging::row(const Models::Trade& trade) {
    // Row identifiers derive from the trade id: id "T1" gives "trades.row.T1" and
    // "trades.row.T1.price".
    const std::string base = "trades.row." + trade.id;
    const std::array<std::string_view, 3> pieces{orUnavailable(trade.transactionType), orUnavailable(trade.symbol),
                                                 orUnavailable(trade.market)};
    return new Stack(10, {
                             headline(pieces, base),
                             line(orUnavailable(trade.transactionDate)),
                             line(orUnavailable(trade.tradeState), base + ".state"),
                             new FigureView("Quantity", trade.quantity, base + ".quantity"),
                             new FigureView("Price", trade.price, base + ".price"),
                             new FigureView("Value", trade.value, base + ".value"),
                         });
}

QWidget* PayoutsPaging::row(const Models::Payout& payout) {
    // Unkeyed payouts take the "payouts.row.set." prefix before their set position, so position 3
    // gives "payouts.row.set.3".
    const std::string base = (payout.keyed ? "payouts.row." : "payouts.row.set.") + payout.rowIdentifier;
    const std::array<std::string_view, 2> pieces{orUnavailable(payout.symbol), orUnavailable(payout.market)};
    auto* row = new Stack(10, {headline(pieces, base), line(orUnavailable(payout.paidOn))});
    if (!payout.keyed) {
        // Only unkeyed payouts get this caption note, placed between the date line and the amount
        // card.
        QLabel* note = line("Unkeyed \u00B7 set position " + payout.rowIdentifier);
        note->setFont(textFont(TextStyle::caption));
        row->add(note);
    }
    row->add(new FigureView("Amount", payout.amount, base + ".amount"));
    return row;
}
