#pragma once

#include "data/cvchoices.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <QVector>
#include <array>

class QAbstractButton;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace sorelta::editors {

// A filled rectangle with an optional outline: a colour swatch. A click,
// or Space / Return while it has the focus, asks for another colour.
class Shape : public QWidget {
    Q_OBJECT
public:
    Shape(QWidget* parent, const QColor& fill, int penWidth, const QColor& pen = QColor(192, 192, 192));
    QColor brushColor() const { return m_fill; }
    void setBrushColor(const QColor& c);

signals:
    void mouseDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_fill;
    QColor m_pen;
    int m_penWidth;
};

// What the design page holds for the preparation of a CV.
struct DesignOptions {
    int templateIndex = 0;   // the selected template (tab), from 0
    QColor sideColor;        // side-column colour
    QColor sideTextColor;    // side-column text colour
    QColor topColor;         // top-area colour
    QColor topTextColor;     // top-area text colour
    data::GraphStyle graphStyle = data::GraphStyle::Circles; // "Dairesel", "Çizgi", "Metin", typed text
    data::ImageFormat imageFormat = data::ImageFormat::Png;  // "PNG"; "SVG" or typed text
    data::OutputFormat outputFormat = data::OutputFormat::Pdf; // "PDF", "WORD (docx)"
    QString language = QStringLiteral("tr"); // "CV dili": the code of the CV's language
};

// One template the page offers, and which colours it takes: the swatches
// shown while its tab is selected.
struct TemplateChoice {
    // Where the side colour goes: a column on the left or on the right,
    // only accents (rules), or nowhere.
    enum class Side { LeftColumn, RightColumn, Accent, None };

    QString caption;         // the tab's caption
    QString toolTip;
    Side side = Side::LeftColumn;
    bool sideText = true;    // the side-text colour shows somewhere
    bool topColour = false;  // a top area
    bool topText = false;    // text on the top area
};

// One sheet of a CV shown as large as its place allows, keeping the
// paper's proportions.
class SheetPicture : public QWidget {
    Q_OBJECT
public:
    explicit SheetPicture(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // Where the sheet is drawn inside the widget (A4 proportions).
    QRect sheetRect() const;
    QSize sizeHint() const override { return {420, 594}; }
    QSize minimumSizeHint() const override { return {150, 212}; }

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_picture;
};

// The CV design page: a preview tab and a "HAZIRLA" button per template,
// the output format, and the colour and style options, built with
// layouts; the preview takes the free room.
class DesignPage : public QObject {
    Q_OBJECT
public:
    // `templates`: one tab each, in order; `problems`: one line per
    // template file that cannot be used, shown under the buttons.
    DesignPage(QWidget* page, const QVector<TemplateChoice>& templates, const QStringList& problems = {});

    QWidget* page() const { return m_page; }
    DesignOptions options() const;
    int templateCount() const { return int(m_tabs.size()); }
    // What a template offers, once it is known better (a template file's
    // colours, when it has been loaded).
    void setTemplateChoice(int templateIndex, const TemplateChoice& choice);
    QToolButton* prepareButton(int templateIndex) const { return m_tabs.value(templateIndex).prepare; }
    // ComboBox1 and ComboBox2: how levels are drawn, and the pictures' format.
    QComboBox* graphStyleBox() const { return m_graphStyle; }
    QComboBox* imageFormatBox() const { return m_imageFormat; }
    // "CV dili": the languages a CV can be printed in (code, name), the
    // first one chosen until another is.
    QComboBox* languageBox() const { return m_language; }
    void setLanguages(const QVector<QPair<QString, QString>>& languages);
    // Chooses the language of that code; an unknown code chooses the first.
    void setLanguage(const QString& code);
    void setPrinterIcon(const QIcon& icon);
    void setTabIcon(const QIcon& icon);

    QTabWidget* templateTabs() const { return m_previews; }
    QRadioButton* pdfButton() const { return m_pdf; }
    QRadioButton* docxButton() const { return m_docx; }
    // The swatches: side colour, side text, top colour, top text.
    Shape* swatch(int index) const { return m_swatches[size_t(index)]; }
    QLabel* swatchLabel(int index) const { return m_swatchLabels[size_t(index)]; }
    QLabel* notesLabel() const { return m_notes; }
    QLabel* problemsLabel() const { return m_problems; }
    // "Önizleme": every sheet in a window of its own.
    QAbstractButton* previewButton() const { return m_previewButton; }
    SheetPicture* picture(int templateIndex) const { return m_tabs.value(templateIndex).image; }
    QString pictureCaption(int templateIndex) const;
    // The resolution the previews are drawn at, so that sheet 1 fills the
    // place it has (dots per inch, device pixels).
    double previewDpi() const;

    // The choices a person keeps: template, colours, styles and output.
    void setTemplateIndex(int index);
    void setColors(const QColor& side, const QColor& sideText, const QColor& top, const QColor& topText);
    void setOutputFormat(data::OutputFormat format);

    // The item index of an editable combo box: the item whose text is the
    // box's text, -1 when the text is typed and matches no item.
    static int itemIndex(const QComboBox* combo);
    // The initial top-area colour: the desktop's menu highlight.
    static QColor menuHighlight();

    // The preview of template `templateIndex` shows `picture` (sheet 1 of
    // a CV, 210 x 297 logical pixels) with `caption` under it.
    void showCvPicture(int templateIndex, const QImage& picture, const QString& caption);
    // Words under the previews: what needs the user's attention.
    void setPreviewNotes(const QStringList& notes);

public slots:
    // Shows the selected template's "HAZIRLA" and the swatches it takes.
    void templateChanged(int index);
    void pickSideColor() { pick(m_swatches[0]); }
    void pickSideTextColor() { pick(m_swatches[1]); }
    void pickTopColor() { pick(m_swatches[2]); }
    void pickTopTextColor() { pick(m_swatches[3]); }

signals:
    // A "HAZIRLA" button was pressed for template `templateIndex`.
    void prepareRequested(int templateIndex);
    // Something the previews show changed: a colour, the graph style, the
    // image format or the selected template.
    void optionsChanged();
    // "Önizleme" was pressed.
    void previewRequested();
    // Any choice a person keeps changed (the above and the output format).
    void choicesChanged();
    // The place of the previews changed size: they are drawn again.
    void previewResized();

private:
    struct Tab {
        TemplateChoice choice;
        QToolButton* prepare = nullptr;
        SheetPicture* image = nullptr;
        QLabel* caption = nullptr;
    };

    void pick(Shape* swatch);

    QWidget* m_page;
    QTabWidget* m_previews = nullptr;
    QComboBox* m_graphStyle = nullptr;
    QComboBox* m_imageFormat = nullptr;
    QComboBox* m_language = nullptr;
    QRadioButton* m_pdf = nullptr;
    QRadioButton* m_docx = nullptr;
    QVector<Tab> m_tabs;
    QLabel* m_notes = nullptr;
    QLabel* m_problems = nullptr;
    QAbstractButton* m_previewButton = nullptr;
    std::array<Shape*, 4> m_swatches{};
    std::array<QLabel*, 4> m_swatchLabels{};
    QColor m_lastColor = Qt::black; // the picker opens on the last confirmed colour
};

} // namespace sorelta::editors
