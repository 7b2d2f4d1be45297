#include "platform/ui/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <future>
#include <vector>

namespace qvl::ui {

namespace {

// Every size drawn for the program, decoded. Named as PNG, so no image plugin is looked into.
std::vector<QImage> DecodeIconImages() {
  std::vector<QImage> images;
  const QDir folder(QStringLiteral(":/program-icon"));
  for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
    QImageReader reader(folder.filePath(name), "png");
    QImage image;
    if (reader.read(&image)) images.push_back(std::move(image));
  }
  return images;
}

std::future<std::vector<QImage>>& Ahead() {
  static std::future<std::vector<QImage>> ahead;
  return ahead;
}

}  // namespace

void DecodeProgramIconAhead() {
  if (!Ahead().valid()) Ahead() = std::async(std::launch::async, DecodeIconImages);
}

QIcon ProgramIcon() {
  // Pixmaps are made on the window's thread; images may be decoded anywhere.
  const std::vector<QImage> images = Ahead().valid() ? Ahead().get() : DecodeIconImages();
  QIcon icon;
  for (const QImage& image : images) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

void SetProgramIdentity(const QString& desktopEntry) {
  SetProgramIcon();
  SetDesktopEntry(desktopEntry);
}

void SetDesktopEntry(const QString& desktopEntry) { QGuiApplication::setDesktopFileName(desktopEntry); }

void SetProgramIcon() { QGuiApplication::setWindowIcon(ProgramIcon()); }

}  // namespace qvl::ui
