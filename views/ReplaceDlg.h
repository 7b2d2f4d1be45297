#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "views/ReplaceElementList.h"

class CTemplateListCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A child page that edits one list of replacement rules in place: every edit goes straight
// into the owner's vector. A pattern that does not compile is not stored; the rule keeps its
// last good pattern and the page says why.
class CReplaceDlg : public QWidget {
public:
  using ResetFunction = std::function<void(utl::ReplaceElementList&)>;

  CReplaceDlg(std::vector<utl::ReplaceElement>& rules, ResetFunction reset, QWidget* parent = nullptr);
  ~CReplaceDlg() override;

  void ShowSelection();

  CTemplateListCtrl& ListCtrl() { return *listCtrl_; }
  QLineEdit& DescEdit() { return *desc_; }
  QLineEdit& RegexEdit() { return *regex_; }
  QLineEdit& FormatEdit() { return *format_; }
  QCheckBox& IcaseCheck() { return *icase_; }
  QLabel& PatternError() { return *patternError_; }
  QPushButton& AddButton() { return *add_; }
  QPushButton& DuplicateButton() { return *duplicate_; }
  QPushButton& DeleteButton() { return *delete_; }
  QPushButton& UpButton() { return *up_; }
  QPushButton& DownButton() { return *down_; }
  QPushButton& DefaultButton() { return *default_; }

private:
  void OnInitDialog();
  // A list command of a button, then the edits follow the selection.
  void Edit(void (CTemplateListCtrl::*op)());
  void VisitSelected(const std::function<void(utl::ReplaceElement&)>& visit);
  void OnPatternChanged();
  void OnDefault();

  utl::ReplaceElementList list_;
  ResetFunction reset_;
  CTemplateListCtrl* listCtrl_ = nullptr;
  QLineEdit* desc_ = nullptr;
  QLineEdit* regex_ = nullptr;
  QLineEdit* format_ = nullptr;
  QCheckBox* icase_ = nullptr;
  QLabel* patternError_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* duplicate_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  QPushButton* default_ = nullptr;
  bool filling_ = false;
};
