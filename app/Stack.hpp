#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

// A vertical stack: `children` top to bottom with `spacing` points between them, no margins, each
// kept to the leading side unless it asks for the full width itself.
class Stack final : public QWidget {
public:
    explicit Stack(int spacing, std::initializer_list<QWidget*> children = {}, QWidget* parent = nullptr);

    void add(QWidget* child);
    [[nodiscard]] QVBoxLayout& column() { return *column_; }

private:
    QVBoxLayout* column_;
};
