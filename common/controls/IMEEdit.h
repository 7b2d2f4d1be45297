#pragma once

#include <QPlainTextEdit>

#include <functional>

// The post box: keeps its own input-method state across focus changes. Getting the focus puts
// back the state it had when it last lost it; losing the focus remembers the state and turns
// the input method off. A post has lines, so the box is a multi-line edit.
class CIMEEdit : public QPlainTextEdit {
public:
  explicit CIMEEdit(QWidget* parent = nullptr);

  // Set while a popup browser bounces the focus through the focused window; the remembered
  // state is then left alone.
  static bool focusSwitch;

  // The input method's on/off state of this edit. Qt cannot read or set an input method's
  // conversion state; by default it is kept as an input-method hint (on: no hint, off: Latin
  // preferred), which the platform input context may honour.
  std::function<bool()> readOpenState;
  std::function<void(bool open)> setOpenState;

  bool RememberedOpen() const { return imeOpen_; }

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  bool imeOpen_ = false;
};
