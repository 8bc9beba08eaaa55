/*
 * Holds one decoded image and paints the largest centred part of it that has the box's
 * proportions, scaled to cover the whole widget; nothing is painted without an image.
 */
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
    // as the CV prints it: covering the box, centred, keeping its shape
    const QSize box = rect().size();
    // Box 160×200, image 400×400: the source is 320×400, image columns 40 to 360.
    const QSizeF shown = QSizeF(box).scaled(m_image.size(), Qt::KeepAspectRatio);
    QRectF source(QPointF(0, 0), shown);
    source.moveCenter(QRectF(m_image.rect()).center());
    p.drawImage(QRectF(rect()), m_image, source);
}

} // namespace sorelta::editors
