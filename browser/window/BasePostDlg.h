#pragma once

#include <QWidget>

#include <functional>
#include <mutex>
#include <string>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/WindowTarget.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The post form of the post pane and of the reply window: name, mail, "sage", the message and
// "書き込む". One post runs at a time in the whole program: while it runs every form is
// disabled; the result reaches every form, but only the one that posted keeps its texts, writes
// the post log, empties its message and runs its success hook.
class CBasePostDlg : public QWidget {
public:
  static constexpr int IDD = 149;
  static constexpr int kPosting = 32826;
  static constexpr int kPostSucceeded = 32822;
  static constexpr int kPostFailed = 32824;

  explicit CBasePostDlg(QWidget* parent = nullptr);
  ~CBasePostDlg() override;

  std::function<void()> postSucceeded;  // the owner's hook, run after a success from here

  void ApplyFont(const std::wstring& face, int point);
  void SetSage(bool on);
  bool GetSage();
  void InsertText(const std::wstring& text);
  void FocusMessage();
  void EnableInput(bool on);
  bool UpdateInputState(bool wanted);
  void OnWrite();
  void OnPosting();
  void OnPostSucceeded();
  void OnPostFailed();
  bool OnCommand(int id);
  void Relayout();

  // Posts 32826 to every form and marks the program as posting.
  static void BroadcastPosting();
  // The operator's post-result callback: 32822 or 32824 to every form.
  static void BroadcastResult(bool success);
  static bool Posting();

  QLineEdit& NameEdit() const { return *name_; }
  QLineEdit& MailEdit() const { return *mail_; }
  QCheckBox& SageBox() const { return *sage_; }
  QPlainTextEdit& MessageEdit() const { return *message_; }
  QPushButton& WriteButton() const { return *write_; }
  bool PostedHere() const { return postedHere_; }
  qvl::ui::WindowHandle Handle() const { return target_.Handle(); }

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  static void Register(CBasePostDlg* form);
  static void Unregister(CBasePostDlg* form);
  void OnSage();

  std::wstring nameText_;
  std::wstring mailText_;
  bool sageOn_ = true;
  std::wstring pending_;
  bool postedHere_ = false;
  int lineHeight_ = 21;
  int selStart_ = 0;
  int selEnd_ = 0;
  QLabel* nameLabel_;
  QLineEdit* name_;
  QLabel* mailLabel_;
  QLineEdit* mail_;
  QCheckBox* sage_;
  QPushButton* write_;
  QPlainTextEdit* message_;
  qvl::ui::CommandDispatcher commands_;
  qvl::ui::WindowTarget target_{this};
};
