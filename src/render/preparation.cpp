#include "render/preparation.h"

#include "render/length.h"

#include <cmath>

namespace sorelta::render {

namespace {

// What differs between the four templates.
struct Descriptor {
    bool hasTopArea;            // M_RenkUst, MasterD1 and the top-area memos
    double sideLeftCm;          // M_RenkSol's left edge
    double personalTitleTopCm;
    QStringList sideTitles;     // side-column section titles
    QStringList levelTexts;     // level-text memos recoloured
    bool fixedSkillLink;        // Picture3 always shows yildiz3
    enum class Block { A, B, NameThenA } block;
};

const Descriptor& descriptor(int number)
{
    static const Descriptor d[4] = {
        {false, -1.0, 4.6, {QStringLiteral("M_Dil"), QStringLiteral("M_Beceri")},
         {QStringLiteral("M_Dil_Seviye"), QStringLiteral("M_Yetenek_Seviye")}, false, Descriptor::Block::A},
        {true, -1.0, 1.0,
         {QStringLiteral("M_Dil"), QStringLiteral("M_Beceri"), QStringLiteral("M_Ilgi"), QStringLiteral("M_Yayin")},
         {QStringLiteral("M_Dil_Seviye"), QStringLiteral("M_Yetenek_Seviye")}, false, Descriptor::Block::B},
        {true, 14.0, 1.0,
         {QStringLiteral("M_Dil"), QStringLiteral("M_Beceri"), QStringLiteral("M_Ilgi"), QStringLiteral("M_Yayin")},
         {QStringLiteral("M_Dil_Seviye"), QStringLiteral("M_Yetenek_Seviye")}, false, Descriptor::Block::B},
        {false, -1.0, 4.6, {QStringLiteral("M_Dil"), QStringLiteral("M_Ilgi")},
         {QStringLiteral("M_Dil_Seviye")}, true, Descriptor::Block::NameThenA},
    };
    if (number < 1 || number > 4)
        throw PreparationError(QStringLiteral("there is no template %1").arg(number).toStdString());
    return d[number - 1];
}

// `c`, darkened as far as needed to stand out on white paper.
QColor inkOnWhite(QColor c)
{
    auto luminance = [](const QColor& x) {
        auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(x.redF()) + 0.7152 * lin(x.greenF()) + 0.0722 * lin(x.blueF());
    };
    // a contrast of 2.5 to white: about that of the grey the bars had
    for (int i = 0; i < 20 && 1.05 / (luminance(c) + 0.05) < 2.5; ++i)
        c = QColor::fromRgbF(c.redF() * 0.9, c.greenF() * 0.9, c.blueF() * 0.9);
    return c;
}

double cm(double v)
{
    return v * Length::kPxPerCm;
}

// Title memo of each section, in the order the titles are set.
struct TitleRow {
    CvSection section;
    const char* memo;
};
constexpr TitleRow kTitles[] = {
    {SecKisisel, "M_Kisisel_Baslik"}, {SecProfil, "M_Profil"}, {SecEgitim, "M_Egitim"},
    {SecDeneyim, "M_Is"}, {SecYetenek, "M_Beceri"}, {SecDil, "M_Dil"}, {SecKurs, "M_kurs"},
    {SecRef, "M_Ref"}, {SecYayin, "M_Yayin"}, {SecSertifika, "M_Sertifika"}, {SecIlgi, "M_Ilgi"},
    {SecSosyal, "M_Sosyal"}, {SecOzel, "M_Ozel"},
};

// Sections shown or hidden by their "Göster" box, in the order they are set.
struct ShownRow {
    CvSection section;
    const char* header;
    const char* rows;
};
constexpr ShownRow kShown[] = {
    {SecEgitim, "H_Egitim", "D_Egitim"}, {SecDeneyim, "H_Is", "D_Is"}, {SecYetenek, "H_Beceri", "D_Beceri"},
    {SecDil, "H_Dil", "D_Dil"}, {SecKurs, "H_Kurs", "D_Kurs"}, {SecRef, "H_Ref", "D_Ref"},
    {SecYayin, "H_Yayin", "D_Yayin"}, {SecIlgi, "H_Ilgi", "D_Ilgi"}, {SecSertifika, "H_Sertifika", "D_Sertifika"},
    {SecSosyal, "H_Sosyal", "D_Sosyal"}, {SecOzel, "H_Ozel", "D_Ozel"},
};

class Preparer {
public:
    Preparer(Template& t, const Descriptor& d)
        : m_t(t)
        , m_d(d)
    {
    }

    Component& any(const QString& name)
    {
        Component* c = m_t.findObject(name);
        if (!c)
            throw PreparationError(QStringLiteral("the template %1 has no object %2").arg(m_t.name, name).toStdString());
        return *c;
    }
    ReportObject& object(const QString& name)
    {
        Component& c = any(name);
        if (c.isBand())
            throw PreparationError(QStringLiteral("%1 of template %2 is a band, not an object").arg(name, m_t.name).toStdString());
        return static_cast<ReportObject&>(c);
    }

    Template& m_t;
    const Descriptor& m_d;
};

QString person(const data::ReportData& data, const char* column)
{
    return data.rowCount(QStringLiteral("Personel")) > 0
        ? data.text(QStringLiteral("Personel"), 0, QLatin1String(column))
        : QString();
}

} // namespace

std::array<QString, SecCount> CvOptions::defaultTitles()
{
    return {QStringLiteral("KİŞİSEL"), QStringLiteral("PROFİL"), QStringLiteral("EĞİTİMLER"),
            QStringLiteral("İŞ DENEYİMİ"), QStringLiteral("BECERİLER"), QStringLiteral("DİLLER"),
            QStringLiteral("KURSLAR"), QStringLiteral("REFERANSLAR"), QStringLiteral("YAYINLAR"),
            QStringLiteral("İLGİ ALANLARI"), QStringLiteral("SERTİFİKALAR"), QStringLiteral("SOSYAL HESAPLAR"),
            QStringLiteral("ÖZEL...")};
}

std::array<bool, SecCount> CvOptions::allShown()
{
    std::array<bool, SecCount> a{};
    a.fill(true);
    return a;
}

QStringList personalBlockLines(int number, const CvOptions& o, const data::ReportData& data)
{
    const Descriptor& d = descriptor(number);
    QStringList lines;
    auto bold = [](const QString& label) { return QStringLiteral("<b>") + label + QStringLiteral("</b>"); };

    // Layout A: a blank line (unless first), the label line, the value line.
    auto entryA = [&](bool blankBefore, const QString& label, const QString& value) {
        if (blankBefore)
            lines << QString();
        lines << bold(label) << value;
    };

    struct Optional {
        const char* column;
        int sw;             // CheckBox number - 1
        const char* label;
    };
    static const Optional optionals[] = {
        {"d_tarihi", 0, "Doğum Tarihi"}, {"d_yeri", 1, "Doğum Yeri"}, {"m_durum", 2, "Medeni Durum"},
        {"ehliyet", 3, "Sürücü Ehliyeti"}, {"cinsiyet", 4, "Cinsiyet"}, {"askerlik", 5, "Askerlik Durumu"},
        {"linkedIn", 6, "LinkedIn"}, {"site", 7, "İnternet Sitesi"},
    };
    auto wanted = [&](const Optional& opt) {
        if (person(data, opt.column).isEmpty() || !o.personalFields[opt.sw])
            return false;
        return opt.sw != 5 || o.militaryFieldShown;
    };

    if (d.block == Descriptor::Block::B) {
        for (const Optional& opt : optionals) {
            if (!wanted(opt))
                continue;
            const QString label = QString::fromUtf8(opt.label);
            const QString value = person(data, opt.column);
            if (opt.sw >= 6) {
                lines << QString() << bold(label) << value;
            } else {
                // the birth date never has a blank line before it
                if (opt.sw != 0)
                    lines << QString();
                lines << bold(label + u':') + u' ' + value;
            }
        }
        return lines;
    }

    const bool nameFirst = d.block == Descriptor::Block::NameThenA;
    if (nameFirst)
        entryA(false, QStringLiteral("İsim "), person(data, "ad"));
    if (!person(data, "adres").isEmpty())
        entryA(nameFirst, QStringLiteral("Adres "),
               person(data, "adres") + u' ' + person(data, "posta_kodu") + u' ' + person(data, "il_ilce"));
    if (!person(data, "telefon").isEmpty())
        entryA(true, QStringLiteral("Telefon "), person(data, "telefon"));
    if (!person(data, "eposta").isEmpty())
        entryA(true, QStringLiteral("E-Posta "), person(data, "eposta"));
    for (const Optional& opt : optionals)
        if (wanted(opt))
            entryA(true, QString::fromUtf8(opt.label), person(data, opt.column));
    return lines;
}

void prepareTemplate(Template& tmpl, int number, const CvOptions& o, const data::ReportData& data)
{
    const Descriptor& d = descriptor(number);
    Preparer p(tmpl, d);

    // 1. background geometry
    if (d.hasTopArea) {
        ReportObject& top = p.object(QStringLiteral("M_RenkUst"));
        const double bandHeight = p.any(QStringLiteral("MasterD1")).rect.height();
        top.rect.setWidth(cm(20));
        top.rect.moveLeft(cm(-0.5));
        top.rect.moveTop(cm(-0.5));
        top.rect.setHeight(bandHeight + cm(1));
    }
    ReportObject& side = p.object(QStringLiteral("M_RenkSol"));
    side.rect.moveLeft(cm(d.sideLeftCm));
    side.rect.moveTop(cm(-1));
    side.rect.setHeight(cm(29.7));

    // 2. colours of the backgrounds and the personal title
    side.fill = o.sideColor;
    if (d.hasTopArea) {
        p.object(QStringLiteral("M_RenkUst")).fill = o.topColor;
        for (const char* name : {"Memo14", "Memo15", "Personeltelefon", "Personeleposta", "P_Adres"})
            p.object(QLatin1String(name)).font.color = o.topTextColor;
        p.object(QStringLiteral("M_Kisisel_Baslik")).rect.moveTop(cm(1));
    }
    ReportObject& personalTitle = p.object(QStringLiteral("M_Kisisel_Baslik"));
    personalTitle.font.color = o.sideTextColor;
    personalTitle.frame.color = o.sideTextColor;
    p.object(QStringLiteral("M_Kisisel")).font.color = o.sideTextColor;

    // 3. section titles
    for (const TitleRow& row : kTitles)
        p.object(QLatin1String(row.memo)).text = QStringList{o.titles[row.section]};

    // 4. shown sections
    for (const ShownRow& row : kShown) {
        Component& header = p.any(QLatin1String(row.header));
        Component& rows = p.any(QLatin1String(row.rows));
        if (row.section != SecRef) {
            header.visible = o.shown[row.section];
            rows.visible = o.shown[row.section];
            continue;
        }
        Component& onRequest = p.any(QStringLiteral("FooterTalep"));
        const bool shown = o.shown[SecRef];
        header.visible = shown;
        rows.visible = shown && !o.referencesOnRequest;
        onRequest.visible = shown && o.referencesOnRequest;
    }

    // 5. side-column colours
    for (const QString& title : d.sideTitles) {
        ReportObject& t = p.object(title);
        t.font.color = o.sideTextColor;
        p.object(title + QStringLiteral("_Veri")).font.color = o.sideTextColor;
        t.frame.color = o.sideTextColor;
    }
    for (const QString& level : d.levelTexts)
        p.object(level).font.color = o.sideTextColor;
    // level pictures are drawn in the side-text colour; template 4's skill
    // bars stand on the white main column and take the side colour
    p.object(QStringLiteral("Picture2")).tint = o.sideTextColor;
    p.object(QStringLiteral("Picture3")).tint = d.fixedSkillLink ? inkOnWhite(o.sideColor) : o.sideTextColor;

    // 6. level graphics
    if (o.graphStyle == 0 || o.graphStyle == 1) {
        ReportObject& langPic = p.object(QStringLiteral("Picture2"));
        ReportObject& skillPic = p.object(QStringLiteral("Picture3"));
        langPic.visible = true;
        skillPic.visible = true;
        p.object(QStringLiteral("M_Dil_Seviye")).visible = false;
        p.object(QStringLiteral("M_Yetenek_Seviye")).visible = false;
        const bool png = o.imageFormat == 0;
        const QString column = o.graphStyle == 0 ? (png ? QStringLiteral("yildiz") : QStringLiteral("yildiz_svg"))
                                                 : (png ? QStringLiteral("yildiz2") : QStringLiteral("yildiz_svg2"));
        langPic.fileLink = QStringLiteral("[Dil.\"%1\"]").arg(column);
        skillPic.fileLink = d.fixedSkillLink ? QStringLiteral("[Yetenek.\"yildiz3\"]")
                                             : QStringLiteral("[Yetenek.\"%1\"]").arg(column);
    } else if (o.graphStyle == 2) {
        p.object(QStringLiteral("Picture2")).visible = false;
        p.object(QStringLiteral("Picture3")).visible = false;
        p.object(QStringLiteral("M_Dil_Seviye")).visible = true;
        p.object(QStringLiteral("M_Yetenek_Seviye")).visible = true;
    }

    // 7. personal block
    if (!d.hasTopArea)
        personalTitle.rect.moveTop(cm(d.personalTitleTopCm));
    ReportObject& block = p.object(QStringLiteral("M_Kisisel"));
    block.text.clear();
    block.rect.moveTop(personalTitle.rect.top() + cm(1));
    block.text = personalBlockLines(number, o, data);
}

} // namespace sorelta::render
