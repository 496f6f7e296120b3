/*
 * Children passed to the constructor and those added later all go through add into the same
 * margin-free column.
 */
#include "app/ui/Stack.hpp"

Stack::Stack(int spacing, std::initializer_list<QWidget*> children, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
    for (QWidget* child : children) {
        add(child);
    }
}

void Stack::add(QWidget* child) { column_->addWidget(child); }
