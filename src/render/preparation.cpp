#include "render/preparation.h"

#include "render/cvlanguage.h"
#include "render/length.h"
#include "render/loader.h"

#include <QRegularExpression>
#include <algorithm>

#include <cmath>

namespace sorelta::render {

namespace {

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


class Preparer {
public:
    explicit Preparer(Template& t)
        : m_t(t)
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
};

QString person(const data::ReportData& data, const char* column)
{
    return data.rowCount(QStringLiteral("Personel")) > 0
        ? data.text(QStringLiteral("Personel"), 0, QLatin1String(column))
        : QString();
}

Band* bandHolding(Template& t, const ReportObject* o)
{
    for (auto& page : t.pages)
        for (auto& band : page->bands)
            for (const ReportObject& x : band->objects)
                if (&x == o)
                    return band.get();
    return nullptr;
}

// Section titles, the person's name and photo are found by what they show;
// rules, fills without text and the other pictures are decoration.
void markRoles(Template& t)
{
    const QString name = QStringLiteral("[Personel.\"ad\"]");
    const QString photo = QStringLiteral("[Personel.\"resim\"]");
    static const QRegularExpression contact(
        QStringLiteral("\\[Personel\\.\"(telefon|eposta|adres|site|linkedIn)\"\\]"),
        QRegularExpression::CaseInsensitiveOption);
    auto mark = [&](ReportObject& o) {
        switch (o.kind) {
        case ObjectKind::Line:
            o.role = ItemRole::Decoration;
            break;
        case ObjectKind::Picture:
            o.role = o.fileLink.trimmed().compare(photo, Qt::CaseInsensitive) == 0 ? ItemRole::Photo
                                                                                  : ItemRole::Decoration;
            break;
        case ObjectKind::Memo:
            if (o.joinedText().trimmed().compare(name, Qt::CaseInsensitive) == 0)
                o.role = ItemRole::Name;
            else if (contact.match(o.joinedText()).hasMatch())
                o.role = ItemRole::Contact;
            else if (o.text.isEmpty() || o.joinedText().trimmed().isEmpty())
                o.role = ItemRole::Decoration;
            break;
        case ObjectKind::RichText:
        case ObjectKind::Subreport:
            break;
        }
    };
    for (auto& page : t.pages) {
        for (ReportObject& o : page->objects)
            mark(o);
        for (auto& band : page->bands)
            for (ReportObject& o : band->objects)
                mark(o);
    }
    for (const QString& title : t.preparation.titles)
        if (ReportObject* o = t.findReportObject(title))
            o->role = ItemRole::Title;
}

// A memo that holds nothing but a phrase of the word tables says it in the
// CV's language (also when an earlier preparation put another language's
// phrase there).
void translatePhrases(Template& t, const CvWords& words)
{
    auto translate = [&](ReportObject& o) {
        if (o.kind != ObjectKind::Memo || o.text.size() != 1)
            return;
        const QString key = CvWords::phraseKeyOf(o.text.first());
        if (!key.isEmpty())
            o.text.first() = words.phrase(key);
    };
    for (auto& page : t.pages) {
        for (ReportObject& o : page->objects)
            translate(o);
        for (auto& band : page->bands)
            for (ReportObject& o : band->objects)
                translate(o);
    }
}

void placeBackground(ReportObject& o, const TemplatePreparation::Background& bg, Template& t)
{
    if (bg.left)
        o.rect.moveLeft(*bg.left);
    if (bg.top)
        o.rect.moveTop(*bg.top);
    if (bg.width)
        o.rect.setWidth(*bg.width);
    if (bg.height)
        o.rect.setHeight(*bg.height);
    if (!bg.followsBand.isEmpty())
        if (const Band* band = t.findBand(bg.followsBand))
            o.rect.setHeight(band->rect.height() + bg.below);
}

const TemplatePreparation& settingsOf(const Template& t)
{
    if (!t.preparation.present)
        throw PreparationError(
            QStringLiteral("the template %1 does not say how to prepare it").arg(t.name).toStdString());
    return t.preparation;
}

} // namespace

std::array<QString, SecCount> CvOptions::defaultTitles()
{
    std::array<QString, SecCount> a;
    for (const data::SectionFacts& f : data::sectionTable())
        a[size_t(f.section)] = QString::fromUtf8(f.defaultTitle);
    return a;
}

std::array<QString, SecCount> CvOptions::printedTitles() const
{
    const CvWords& words = cvWords(language);
    if (words.code == QLatin1String(kDataLanguage))
        return titles;
    return languageTitles.value(words.code, words.titles());
}

std::array<bool, SecCount> CvOptions::allShown()
{
    std::array<bool, SecCount> a{};
    a.fill(true);
    return a;
}

PersonalBlock personalBlock(PersonalLayout layout, const CvOptions& o, const data::ReportData& stored)
{
    PersonalBlock block;
    const CvWords& words = cvWords(o.language);
    // gender, marital status, ... print in the CV's language
    const ShownReportData data(stored, words);
    auto bold = [](const QString& label) { return QStringLiteral("<b>") + label + QStringLiteral("</b>"); };

    // Labelled: a blank line (unless first), the label line, the value line.
    // Contact labels stay regular: before the first section title only the
    // name is bold, so a parser takes the name for the name.
    auto entryA = [&](bool blankBefore, const QString& label, const QString& value, bool contact) {
        QStringList& lines = contact ? block.contact : block.details;
        if (blankBefore)
            lines << QString();
        lines << (contact ? label : bold(label)) << value;
    };

    struct Optional {
        const char* column;
        PersonalField field;
        const char* label;    // its key in the word tables
        bool contact; // an address to reach the person; inline: label and value each on a line of their own
    };
    using F = PersonalField;
    static const Optional optionals[] = {
        {"d_tarihi", F::BirthDate, "birthDate", false},          {"d_yeri", F::BirthPlace, "birthPlace", false},
        {"m_durum", F::MaritalStatus, "maritalStatus", false},   {"ehliyet", F::DrivingLicence, "drivingLicence", false},
        {"cinsiyet", F::Gender, "gender", false},                {"askerlik", F::Military, "military", false},
        {"linkedIn", F::LinkedIn, "linkedIn", true},             {"site", F::WebSite, "webSite", true},
    };
    // a web site prints with its scheme, the form parsers take for an address
    auto value = [&](const Optional& opt) {
        QString v = person(data, opt.column);
        if (opt.field == F::WebSite && !v.contains(QLatin1String("://")) && !v.contains(u' ') && !v.isEmpty())
            v.prepend(QLatin1String("https://"));
        return v;
    };
    auto wanted = [&](const Optional& opt) {
        if (person(data, opt.column).isEmpty() || !o.shows(opt.field))
            return false;
        return opt.field != F::Military || o.militaryFieldShown;
    };

    if (layout == PersonalLayout::Inline) {
        for (const Optional& opt : optionals) {
            if (!wanted(opt))
                continue;
            const QString label = words.label(QLatin1String(opt.label));
            if (opt.contact) {
                entryA(true, label, value(opt), true);
            } else {
                // the birth date never has a blank line before it
                if (opt.field != F::BirthDate)
                    block.details << QString();
                block.details << bold(label + u':') + u' ' + value(opt);
            }
        }
        return block;
    }

    const bool nameFirst = layout == PersonalLayout::NameFirst;
    if (nameFirst)
        entryA(false, words.label(QStringLiteral("name")), person(data, "ad"), true);
    if (!person(data, "adres").isEmpty())
        entryA(nameFirst, words.label(QStringLiteral("address")),
               person(data, "adres") + u' ' + person(data, "posta_kodu") + u' ' + person(data, "il_ilce"), true);
    if (!person(data, "telefon").isEmpty())
        entryA(true, words.label(QStringLiteral("phone")), person(data, "telefon"), true);
    if (!person(data, "eposta").isEmpty())
        entryA(true, words.label(QStringLiteral("email")), person(data, "eposta"), true);
    for (const Optional& opt : optionals)
        if (wanted(opt) && opt.contact)
            entryA(true, words.label(QLatin1String(opt.label)), value(opt), true);
    for (const Optional& opt : optionals)
        if (wanted(opt) && !opt.contact)
            entryA(true, words.label(QLatin1String(opt.label)), person(data, opt.column), false);
    return block;
}

QStringList personalBlockLines(PersonalLayout layout, const CvOptions& o, const data::ReportData& data)
{
    const PersonalBlock block = personalBlock(layout, o, data);
    // the inline layouts print the web addresses under the other details
    return layout == PersonalLayout::Inline ? block.details + block.contact : block.contact + block.details;
}

QStringList personalBlockLines(int number, const CvOptions& o, const data::ReportData& data)
{
    std::unique_ptr<Template> t;
    try {
        t = loadBuiltinTemplate(number);
    } catch (const TemplateError& e) {
        throw PreparationError(e.what());
    }
    return personalBlockLines(settingsOf(*t).personalLayout, o, data);
}

void prepareTemplate(Template& tmpl, const CvOptions& o, const data::ReportData& data)
{
    const TemplatePreparation& d = settingsOf(tmpl);
    Preparer p(tmpl);

    // 1. backgrounds: geometry and colours
    if (!d.side.object.isEmpty()) {
        ReportObject& side = p.object(d.side.object);
        placeBackground(side, d.side, tmpl);
        side.fill = o.sideColor;
        // the column background goes on with its column onto every sheet
        side.everySheet = true;
    }
    if (!d.top.object.isEmpty()) {
        ReportObject& top = p.object(d.top.object);
        placeBackground(top, d.top, tmpl);
        top.fill = o.topColor;
    }

    // 2. text colours
    for (const QString& name : d.topText)
        p.object(name).font.color = o.topTextColor;
    for (const QString& name : d.accentLines)
        p.object(name).lineColor = inkOnWhite(o.sideColor);
    for (const QString& name : d.sideText) {
        ReportObject& t = p.object(name);
        t.font.color = o.sideTextColor;
        t.frame.color = o.sideTextColor;
    }

    // 3. section titles, and the template's fixed phrases ("Talep
    // edildiğinde verilecektir.") in the CV's language
    const CvWords& words = cvWords(o.language);
    tmpl.language = words.code;
    const std::array<QString, SecCount> titles = o.printedTitles();
    for (int s = 0; s < SecCount; ++s) {
        const QString memo = d.titles.value(QLatin1String(data::sectionFacts(Section(s)).key));
        if (!memo.isEmpty())
            p.object(memo).text = QStringList{titles[size_t(s)]};
    }
    translatePhrases(tmpl, words);

    // 4. shown sections; references may print "on request" instead of rows
    for (int s = 0; s < SecCount; ++s) {
        const auto bands = d.sections.value(QLatin1String(data::sectionFacts(Section(s)).key));
        if (bands.first.isEmpty())
            continue;
        Component& header = p.any(bands.first);
        Component& rows = p.any(bands.second);
        header.visible = o.shown[s];
        rows.visible = o.shown[s];
        if (Section(s) == Section::Ref && !d.referencesOnRequest.isEmpty()) {
            rows.visible = o.shown[s] && !o.referencesOnRequest;
            p.any(d.referencesOnRequest).visible = o.shown[s] && o.referencesOnRequest;
        }
    }

    // 5. level graphics: pictures from the chosen set, or levels in words
    const bool png = o.imageFormat == ImageFormat::Png;
    const QString column = o.graphStyle == GraphStyle::Circles ? (png ? QStringLiteral("yildiz") : QStringLiteral("yildiz_svg"))
                                             : (png ? QStringLiteral("yildiz2") : QStringLiteral("yildiz_svg2"));
    for (const TemplatePreparation::Level& level : d.levels) {
        ReportObject& picture = p.object(level.picture);
        ReportObject& text = p.object(level.text);
        // level pictures are drawn in the side-text colour, or (bars on the
        // white main column) in the side colour, dark enough for white paper
        if (level.tint == TemplatePreparation::Level::Tint::SideText)
            picture.tint = o.sideTextColor;
        else if (level.tint == TemplatePreparation::Level::Tint::SideOnWhite)
            picture.tint = inkOnWhite(o.sideColor);
        else
            picture.tint = QColor();
        // the level in words is what the picture says to a reader
        picture.altText = text.joinedText();
        if (o.graphStyle == GraphStyle::Circles || o.graphStyle == GraphStyle::Lines) {
            picture.visible = true;
            text.visible = false;
            picture.fileLink = QStringLiteral("[%1.\"%2\"]")
                                   .arg(level.dataset, level.fixedColumn.isEmpty() ? column : level.fixedColumn);
        } else if (o.graphStyle == GraphStyle::Text) {
            picture.visible = false;
            text.visible = true;
        }
    }

    // 6. the personal block under its title; a title with nothing under it
    // is not printed, nor a band that holds nothing else. The contact lines
    // get a memo of their own at the block's place, the other details follow
    // under it (pushed down as it grows), so a reader can take the contact
    // lines right after the name.
    std::optional<ReportObject> contactMemo;
    Band* personalBand = nullptr;
    if (!d.personalTitle.isEmpty() && !d.personalBlock.isEmpty()) {
        ReportObject& personalTitle = p.object(d.personalTitle);
        ReportObject& block = p.object(d.personalBlock);
        personalTitle.rect.moveTop(d.personalTitleTop);
        block.rect.moveTop(personalTitle.rect.top() + d.personalBlockGap);
        const PersonalBlock lines = personalBlock(d.personalLayout, o, data);
        const bool anyPersonal = !lines.contact.isEmpty() || !lines.details.isEmpty();
        personalTitle.visible = anyPersonal;
        block.visible = !lines.details.isEmpty();
        block.text = lines.details;
        personalBand = bandHolding(tmpl, &block);
        if (!lines.contact.isEmpty()) {
            contactMemo = block;
            contactMemo->name = block.name + QStringLiteral("_Iletisim");
            contactMemo->text = lines.contact;
            contactMemo->visible = true;
            contactMemo->stretch = true;
            // one under the other as personalBlockLines lists them; the lower
            // memo is pushed down as the upper one grows
            if (block.visible) {
                ReportObject& lower = d.personalLayout == PersonalLayout::Inline ? *contactMemo : block;
                lower.rect.moveTop(lower.rect.top() + block.rect.height());
            }
        }
        if (personalBand) {
            const bool holdsMore = std::any_of(personalBand->objects.begin(), personalBand->objects.end(), [&](const ReportObject& x) {
                const bool decoration = x.kind == ObjectKind::Line
                || (x.kind == ObjectKind::Memo && x.joinedText().trimmed().isEmpty());
            return x.visible && !decoration && &x != &block && &x != &personalTitle
                && x.name != block.name + QStringLiteral("_Iletisim");
            });
            personalBand->visible = anyPersonal || holdsMore;
        }
    }

    // 7. what each object is to a reader
    markRoles(tmpl);
    if (personalBand) {
        // a template prepared again loses the memo it got before
        const QString name = d.personalBlock + QStringLiteral("_Iletisim");
        auto& objects = personalBand->objects;
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&](const ReportObject& x) { return x.name == name; }),
                      objects.end());
        if (contactMemo) {
            contactMemo->role = ItemRole::Contact;
            objects.push_back(std::move(*contactMemo));
        }
    }
}

void prepareTemplate(Template& tmpl, int, const CvOptions& options, const data::ReportData& data)
{
    prepareTemplate(tmpl, options, data);
}

} // namespace sorelta::render
