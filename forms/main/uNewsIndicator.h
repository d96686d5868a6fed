#pragma once

// Whether the product web site has news the user has not seen, asked each time the main window shows
// (after it has painted). The tool button of the news command, "tbOpenNews", says so with a picture; opening
// the news clears it. The check itself is given by whoever installs the indicator: the program asks the
// product web site (unews::CheckNews), tests a loopback server; without a check nothing is asked.

#include <QObject>

#include <functional>

class QToolButton;
class TfmMain;

class TNewsIndicator : public QObject {
  Q_OBJECT

 public:
  // Installs itself on the frame (which owns it).
  TNewsIndicator(TfmMain& frame, std::function<bool()> check);

  // Asks now and shows the answer.
  void CheckNews();
  bool hasNews() const { return FHasNews; }
  QToolButton* button() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showNews(bool hasNews);

  TfmMain& FFrame;
  std::function<bool()> FCheck;
  bool FHasNews = false;
  bool FPending = false;
};
