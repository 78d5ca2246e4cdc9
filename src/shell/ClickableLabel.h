// A label that answers a click, as the tool labels and paragraphs of the windows do, and the keys
// of a button: Tab reaches it, Enter or Space starts it, and a dotted frame marks it while it has
// the keyboard's focus.
#pragma once

#include <QLabel>

namespace kestrova::shell {

class ClickableLabel : public QLabel {
    Q_OBJECT
  public:
    ClickableLabel(const QString& text, QWidget* parent);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_pressed = false;
};

} // namespace kestrova::shell
