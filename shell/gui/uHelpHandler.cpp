/*
 * Watches the key presses of the whole application through one event filter and turns a plain F1
 * into an OpenHelpChapter call.
 */
#include "uHelpHandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace udmTharmel {

namespace {

class THelpKeyFilter : public QObject {
 public:
  THelpKeyFilter(QObject* owner, TdmTharmel& data, THelpChapterOf chapterOf)
      : QObject(owner), FData(data), FChapterOf(std::move(chapterOf)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    // The window system's window receives the key first and hands it to the focused widget: act there.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // Returning false lets Qt carry on until the focused widget gets the key; true would swallow
    // it before the widget is known.
    if (!widget) return false;
    OpenHelpChapter(FData, FChapterOf ? FChapterOf(widget) : THelpChapter::contents);
    return true;
  }

 private:
  // Held by reference, so the data module must outlive the filter, which owner deletes.
  TdmTharmel& FData;
  THelpChapterOf FChapterOf;
};

}  // namespace

QObject* InstallHelpHandler(QObject* owner, TdmTharmel& data, THelpChapterOf chapterOf) {
  auto* filter = new THelpKeyFilter(owner, data, std::move(chapterOf));
  qApp->installEventFilter(filter);
  return filter;
}

}  // namespace udmTharmel
