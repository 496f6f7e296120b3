/*
 * Shows a collection's data tier as a capsule badge. When the fixture metadata is already stale at
 * construction, a banner below it says the data is old. Staleness is checked only once, so the
 * widget does not change as time passes.
 */
#include "app/ui/CollectionStatus.hpp"

#include "app/ui/Capitalization.hpp"
#include "app/ui/PaletteBinding.hpp"
#include "app/ui/PlainText.hpp"
#include "app/ui/RoundedBox.hpp"
#include "app/ui/TextStyles.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include <chrono>

namespace {

// A text drawn on a rounded background with even padding around it.
RoundedBox* padded(RoundedBox* box, QLabel* text, int padding) {
    auto* frame = new QVBoxLayout(box);
    frame->setContentsMargins(padding, padding, padding, padding);
    frame->addWidget(text);
    return box;
}

}  // namespace

CollectionStatus::CollectionStatus(const Models::FixtureMeta& meta, QWidget* parent)
    : CollectionStatus(meta, std::chrono::time_point_cast<Time::Instant::duration>(std::chrono::system_clock::now()),
                       parent) {}

CollectionStatus::CollectionStatus(const Models::FixtureMeta& meta, Time::Instant now, QWidget* parent)
    : QWidget(parent), showsBanner_(meta.isStale(now)) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->setContentsMargins(16, 8, 16, 8);
    PaletteBinding::bindForeground(*this, Models::DesignPalette::ink);

    const QString tier = qText(meta.dataTier);
    QLabel* badgeText = plainLabel(capitalizedWords(tier));
    badgeText->setWordWrap(false);
    badgeText->setFont(textFont(TextStyle::caption, QFont::DemiBold));
    // The identifier uses the tier as given, while the badge shows it capitalised: tier "sandbox"
    // is shown as "Sandbox" under the name "badge.sandbox".
    badgeText->setObjectName(QStringLiteral("badge.") + tier);
    auto* badge = padded(new RoundedBox(Models::DesignPalette::surface, RoundedBox::Capsule{}), badgeText, 8);
    // A fixed size keeps the capsule as wide as its text, and the alignment keeps it at the left.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(badge, 0, Qt::AlignLeft);

    if (showsBanner_) {
        QLabel* bannerText = plainLabel(QStringLiteral("Data is more than 2 hours old"));
        bannerText->setFont(textFont(TextStyle::subheadline));
        bannerText->setObjectName(QStringLiteral("banner.stale"));
        PaletteBinding::bindForeground(*bannerText, Models::DesignPalette::staleInk);
        auto* banner = padded(new RoundedBox(Models::DesignPalette::staleSurface, 8), bannerText, 10);
        banner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        column->addWidget(banner);
        // With a banner the widget stretches across the width; without one it keeps the badge's
        // size.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}
