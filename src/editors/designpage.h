#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace sorelta::editors {

// A filled rectangle with an optional outline; the colour swatches and the
// recolourable parts of the template previews.
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(QWidget* parent, const char* name, const QRect& geometry, const QColor& fill, int penWidth,
          const QColor& pen = QColor(192, 192, 192));
    QColor brushColor() const { return m_fill; }
    void setBrushColor(const QColor& c);

signals:
    void mouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor m_fill;
    QColor m_pen;
    int m_penWidth;
};

// What the design page holds for the preparation of a CV.
struct DesignOptions {
    int templateIndex = 0;   // 0..3, the selected preview
    QColor sideColor;        // side-column colour
    QColor sideTextColor;    // side-column text colour
    QColor topColor;         // top-area colour
    QColor topTextColor;     // top-area text colour
    int graphStyle = 0;      // 0 "Dairesel", 1 "Çizgi", 2 "Metin", -1 typed text
    int imageFormat = 0;     // 0 "PNG", 1 "SVG", -1 typed text
    int outputFormat = 0;    // 0 "PDF", 1 "WORD (docx)"
};

// The CV design page (TabSheet14): the four "HAZIRLA" buttons, the output
// format, the template previews and the colour and style options. The
// options live in the controls for the run and start from their initial
// values at every start.
class DesignPage : public QObject {
    Q_OBJECT
public:
    DesignPage(QWidget* page);

    QWidget* page() const { return m_page; }
    DesignOptions options() const;
    QToolButton* prepareButton(int templateIndex) const { return m_prepare[size_t(templateIndex)]; }
    void setPrinterIcon(const QIcon& icon);
    void setTabIcon(const QIcon& icon);

    // The item index of an editable combo box: the item whose text is the
    // box's text, -1 when the text is typed and matches no item.
    static int itemIndex(const QComboBox* combo);
    // The initial top-area colour: the desktop's menu highlight.
    static QColor menuHighlight();

    // The preview of template 0..3 shows `picture` (sheet 1 of the real
    // CV, 210 x 297 logical pixels) in place of the schematic drawing, with
    // `caption` under it (the sheet count).
    void showCvPicture(int templateIndex, const QImage& picture, const QString& caption);
    // Every preview shows its schematic drawing again (no person).
    void showSchematic();
    // Words under the previews: what needs the user's attention.
    void setPreviewNotes(const QStringList& notes);

public slots:
    void PageControl2Change(int index);
    void Shp_SolRenkMouseDown();
    void Shp_SolYaziMouseDown();
    void Shp_UstRenkMouseDown();
    void Shp_UstYaziMouseDown();

signals:
    // A "HAZIRLA" button was pressed for template 0..3.
    void prepareRequested(int templateIndex);
    // Something the previews show changed: a colour, the graph style, the
    // image format or the selected template.
    void optionsChanged();
    // "Önizleme" was pressed.
    void previewRequested();

private:
    void pickInto(Shape* swatch, std::initializer_list<const char*> previews);
    Shape* shape(const char* name) const;

    QWidget* m_page;
    QTabWidget* m_previews = nullptr;
    QComboBox* m_graphStyle = nullptr;
    QComboBox* m_imageFormat = nullptr;
    QRadioButton* m_pdf = nullptr;
    QRadioButton* m_docx = nullptr;
    std::array<QToolButton*, 4> m_prepare{};
    QLabel* m_sideLabel = nullptr;
    std::array<QLabel*, 4> m_images{};
    std::array<QLabel*, 4> m_captions{};
    QLabel* m_notes = nullptr;
    QColor m_lastColor = Qt::black; // the picker opens on the last confirmed colour
};

// The schematic A4 picture of template 0..3 shown under its preview.
QPixmap templatePreview(int templateIndex);

} // namespace sorelta::editors
