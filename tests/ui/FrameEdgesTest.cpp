// The main window's thin frames at fractional scale (125, 150 and 175 %, as QT_SCALE_FACTOR
// or Windows' display scaling gives them): every framed control shows all four edges of its
// frame, each as dark on every pixel along it as at 100 %.
#include <QLineEdit>
#include <QtTest>
#include <cmath>

#include "MainWindowFixture.h"
#include "Shape.h"
#include "UnMain.h"
#include "lines/LineListBox.h"

namespace {

// The window as a screen at ratio holds it.
QImage Painted(QWidget& window, qreal ratio) {
  QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);
  window.render(&image);
  return image;
}

struct Edge {
  const char* Name;
  bool Vertical;
  int Line;  // the edge's logical column (vertical) or row
};

// The edges of the frame around logical rect frame that do not show at ratio as at 100 %:
// at some place along the edge, none of the device pixels that the edge's logical line
// covers is as dark as that line is at 100 %.
QStringList MissingEdges(const QImage& image, const QImage& at100, const QRect& frame,
                         qreal ratio) {
  const Edge edges[] = {{"left", true, frame.left()},
                        {"right", true, frame.right()},
                        {"top", false, frame.top()},
                        {"bottom", false, frame.bottom()}};
  QStringList missing;
  for (const Edge& e : edges) {
    const int bandFirst = static_cast<int>(std::floor(e.Line * ratio));
    const int bandLast = static_cast<int>(std::ceil((e.Line + 1) * ratio)) - 1;
    const auto gray = [&e](const QImage& in, int across, int along) {
      return qGray(e.Vertical ? in.pixel(across, along) : in.pixel(along, across));
    };
    // Along the edge, clear of the corners, where controls may stand close.
    const int from = (e.Vertical ? frame.top() : frame.left()) + 3;
    const int to = (e.Vertical ? frame.bottom() : frame.right()) - 3;
    QList<int> gaps;
    for (int along = from; along <= to; ++along) {
      const int wanted = gray(at100, e.Line, along) + 24;
      // The device pixels wholly within this logical pixel along the edge.
      for (int device = static_cast<int>(std::ceil(along * ratio));
           device < static_cast<int>(std::floor((along + 1) * ratio)); ++device) {
        int darkest = 255;
        for (int across = bandFirst; across <= bandLast; ++across) {
          darkest = std::min(darkest, gray(image, across, device));
        }
        if (darkest > wanted) {
          gaps << along;
          break;
        }
      }
    }
    if (!gaps.isEmpty()) {
      missing << QStringLiteral("%1 (%2 of %3 pixels, from %4)")
                     .arg(e.Name)
                     .arg(gaps.size())
                     .arg(to - from + 1)
                     .arg(gaps.front());
    }
  }
  return missing;
}

}  // namespace

class FrameEdgesTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(MakeMainWindow(Show::kShown)); }
  void cleanup() { DestroyMainWindow(); }

  void everyFrameShowsFourEdgesAtFractionalScale() {
    struct Framed {
      const char* Name;
      QWidget* Control;
    };
    const Framed framed[] = {{"Shape3", win->Shape3}, {"Shape4", win->Shape4},
                             {"Shape5", win->Shape5}, {"EdtSend", win->EdtSend},
                             {"LBSend", win->LBSend}, {"LBRec", win->LBRec}};
    const QImage at100 = Painted(*win, 1.0);
    QStringList failures;
    for (const qreal ratio : {1.25, 1.5, 1.75}) {
      const QImage image = Painted(*win, ratio);
      for (const Framed& f : framed) {
        const QRect frame(f.Control->mapTo(win.get(), QPoint(0, 0)), f.Control->size());
        const QStringList missing = MissingEdges(image, at100, frame, ratio);
        if (!missing.isEmpty()) {
          failures << QStringLiteral("%1 at %2: %3").arg(f.Name).arg(ratio).arg(missing.join(", "));
        }
      }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
  }
};

QTEST_MAIN(FrameEdgesTest)
#include "FrameEdgesTest.moc"
