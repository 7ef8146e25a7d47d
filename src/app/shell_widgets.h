// The main window's small pieces: the background picture, the analogue clock and the new-message notice.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

namespace vp {

// The background picture, scaled to fill the area and centred; a calm gradient while there is none.
class BackgroundImage : public QWidget {
  Q_OBJECT
 public:
  explicit BackgroundImage(QWidget* parent = nullptr);
  void setPicture(const QPixmap& p);
  const QPixmap& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap picture_;
};

// An analogue clock that runs by itself.
class AnalogClock : public QWidget {
  Q_OBJECT
 public:
  explicit AnalogClock(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {180, 180}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer* timer_;
};

// The new-message notice: a small window with an icon, a bold title and a text on an info-tip background.
class MessageNotice : public QFrame {
  Q_OBJECT
 public:
  explicit MessageNotice(QWidget* parent = nullptr);
  void setTitle(const QString& t);
  void setText(const QString& t);
  QString title() const;
  QString text() const;
  // Shows the notice at the lower right corner of the screen.
  void popUp();

 signals:
  // The user closed the notice.
  void closedByUser();

 private:
  QLabel* title_;
  QLabel* text_;
};

}  // namespace vp
