/*
 * Declares the dialog that edits favourites in place: the list control works through list_ on the
 * public links vector, and typed text goes straight into it. Rejecting the dialog therefore does
 * not restore the old contents, which is why a caller takes links back only after OK.
 */
#pragma once

#include <vector>

#include <QDialog>

#include "board/engine/Link.h"
#include "utl/TemplateList.h"

class CTemplateListCtrl;
class QLineEdit;
class QPushButton;

// "お気に入り編集": edits a list of favourites (title and address). The caller fills `links`,
// runs the dialog and takes `links` back only after OK.
class CFavoriteDlg : public QDialog {
public:
  class List : public utl::TemplateList<std::vector<bbs::Link>> {
  public:
    using TemplateList::TemplateList;
    std::wstring GetItemText(const bbs::Link& link, int column) const override;
  };

  explicit CFavoriteDlg(QWidget* parent = nullptr);
  ~CFavoriteDlg() override;

  std::vector<bbs::Link> links;

  CTemplateListCtrl& ListCtrl() { return *listCtrl_; }
  QLineEdit& TitleEdit() { return *title_; }
  QLineEdit& UrlEdit() { return *url_; }
  QPushButton& AddButton() { return *add_; }
  QPushButton& DeleteButton() { return *delete_; }
  QPushButton& UpButton() { return *up_; }
  QPushButton& DownButton() { return *down_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void OnInitDialog();
  void ShowSelection(int index);
  void OnTextChanged(bool title);

  // Holds the address of links, so the vector may be filled or assigned after construction without
  // binding the list again.
  List list_{&links};
  CTemplateListCtrl* listCtrl_ = nullptr;
  QLineEdit* title_ = nullptr;
  QLineEdit* url_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  bool initialised_ = false;
  // True while ShowSelection sets the fields, so that their change signals are not taken for
  // typing.
  bool filling_ = false;
};
