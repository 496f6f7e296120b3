#include "app/shell/TallowmarApp.hpp"

#include "app/shell/RootView.hpp"
#include "app/ui/PaletteBinding.hpp"

TallowmarApp::TallowmarApp() : TallowmarApp(SessionSetup::thisDevice()) {}

TallowmarApp::TallowmarApp(SessionSetup setup) : model_(std::move(setup)), window_(std::make_unique<RootView>(model_)) {
    // A desktop window manager shows a title; the app's name is what the window group would show.
    window_->setWindowTitle(QStringLiteral("Tallowmar"));
    window_->resize(460, 860);
    // The tint: selections, checked controls, progress and links. Text on it takes the page
    // background, which stands out from the accent in either appearance.
    PaletteBinding::bindRoles(*window_, {{QPalette::Highlight, Models::DesignPalette::accent},
                                         {QPalette::Link, Models::DesignPalette::accent},
                                         {QPalette::HighlightedText, Models::DesignPalette::canvas}});
}

TallowmarApp::~TallowmarApp() = default;
