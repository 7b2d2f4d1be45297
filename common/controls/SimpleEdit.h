#pragma once

#include <QLineEdit>

// The common base of the player's edit boxes; a plain single-line edit.
class CSimpleEdit : public QLineEdit {
public:
  explicit CSimpleEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};
