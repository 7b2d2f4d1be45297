#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// "ファイル/URLを開く": one line for an address or a path, a browse button, OK and Cancel. Only
// the width can be changed; the height stays at the minimum.
class COpenFileDlg : public QDialog {
public:
  explicit COpenFileDlg(QWidget* parent = nullptr);

  // Before running: the stored size and the address in the edit; after: the edit's text.
  int width = 600;
  int height = 150;
  std::wstring result;

  int DoModal(const std::wstring& current);
  QLineEdit* Edit() const { return edit_; }

private:
  QLineEdit* edit_;
};
