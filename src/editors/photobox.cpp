#include "editors/photobox.h"

#include <QPainter>

namespace sorelta::editors {

PhotoBox::PhotoBox(QWidget* parent)
    : QWidget(parent)
{
}

void PhotoBox::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void PhotoBox::clear()
{
    m_image = QImage();
    update();
}

void PhotoBox::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_image);
}

} // namespace sorelta::editors
