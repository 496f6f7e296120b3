#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

// A vertical stack: `children` top to bottom with `spacing` points between them and no margins.
// Texts start at the leading side; cards and rows take the full width.
class Stack final : public QWidget {
public:
    explicit Stack(int spacing, std::initializer_list<QWidget*> children = {}, QWidget* parent = nullptr);

    void add(QWidget* child);
    [[nodiscard]] QVBoxLayout& column() { return *column_; }

private:
    QVBoxLayout* column_;
};
