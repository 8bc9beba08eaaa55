#pragma once

#include <QImage>
#include <QWidget>

namespace sorelta::editors {

// The person's photo: the picture stretched to fill the box, proportions
// not kept; empty when there is no picture.
class PhotoBox : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    bool hasPicture() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace sorelta::editors
