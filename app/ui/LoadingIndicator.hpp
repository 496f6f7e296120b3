#pragma once

#include <QWidget>

// A busy indicator titled "Loading".
class LoadingIndicator final : public QWidget {
public:
    explicit LoadingIndicator(QWidget* parent = nullptr);
};
