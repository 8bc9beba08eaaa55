-- The CV database delivered with Sorelta as datacv.db.
-- The build makes the delivered file from this script. The program creates
-- only the table tasarim (and its column dil), in files made before they existed, and otherwise
-- never creates, alters or drops anything. Kinds: INTEGER (read as 64-bit), VARCHAR(N)
-- (text of at most N characters), BOOLEAN (0/1), TEXT (long text).
-- SabitID is each row's own key, assigned by the database and never reused;
-- ID in a section table is the SabitID of the person the row belongs to.

CREATE TABLE PERSONEL (
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT,
  SIRA        VARCHAR(20),
  ad          VARCHAR(50),
  telefon     VARCHAR(25),
  adres       VARCHAR(255),
  il_ilce     VARCHAR(50),
  posta_kodu  VARCHAR(5),
  eposta      VARCHAR(50),
  d_tarihi    VARCHAR(20),
  d_yeri      VARCHAR(20),
  cinsiyet    VARCHAR(5),
  resim       VARCHAR(100),
  ehliyet     VARCHAR(5),
  askerlik    VARCHAR(10),
  m_durum     VARCHAR(5),
  site        VARCHAR(50),
  linkedIn    VARCHAR(50)
);

CREATE TABLE profil (
  ID          INTEGER,
  aciklama    TEXT,
  meslek      VARCHAR(50),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE egitim (
  ID           INTEGER,
  egitim       VARCHAR(50),
  sehir        VARCHAR(50),
  egitim_kurum VARCHAR(100),
  basla_ay     VARCHAR(7),
  basla_yil    VARCHAR(4),
  bitis_ay     VARCHAR(12),
  bitis_yil    VARCHAR(4),
  t_devam      BOOLEAN,
  aciklama     TEXT,
  SabitID      INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE deneyim (
  ID          INTEGER,
  gorev       VARCHAR(50),
  sehir       VARCHAR(50),
  isveren     VARCHAR(50),
  basla_ay    VARCHAR(7),
  basla_yil   VARCHAR(4),
  bitis_ay    VARCHAR(12),
  bitis_yil   VARCHAR(4),
  t_devam     BOOLEAN,
  aciklama    TEXT,
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE kurs (
  ID          INTEGER,
  kurs        VARCHAR(50),
  kurum       VARCHAR(50),
  basla_ay    VARCHAR(7),
  basla_yil   VARCHAR(4),
  bitis_ay    VARCHAR(12),
  bitis_yil   VARCHAR(4),
  t_devam     BOOLEAN,
  aciklama    TEXT,
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE yetenek (
  ID          INTEGER,
  beceri      VARCHAR(30),
  seviye      VARCHAR(20),
  yildiz      VARCHAR(20),
  yildiz2     VARCHAR(20),
  yildiz3     VARCHAR(20),
  yildiz_svg  VARCHAR(20),
  yildiz_svg2 VARCHAR(20),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE dil (
  ID          INTEGER,
  dil         VARCHAR(30),
  seviye      VARCHAR(20),
  yildiz      VARCHAR(20),
  yildiz2     VARCHAR(20),
  yildiz_svg  VARCHAR(20),
  yildiz_svg2 VARCHAR(20),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE referans (
  ID            INTEGER,
  sirket        VARCHAR(100),
  iletisim_kisi VARCHAR(50),
  il_ilce       VARCHAR(50),
  telefon       VARCHAR(25),
  eposta        VARCHAR(50),
  SabitID       INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE t_yayin (
  ID          INTEGER,
  aciklama    VARCHAR(100),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE t_ilgi (
  ID          INTEGER,
  aciklama    VARCHAR(100),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE t_sertifika (
  ID          INTEGER,
  aciklama    VARCHAR(100),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE t_sosyal (
  ID          INTEGER,
  aciklama    VARCHAR(100),
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

CREATE TABLE t_ozel (
  ID          INTEGER,
  aciklama    TEXT,
  SabitID     INTEGER PRIMARY KEY AUTOINCREMENT
);

-- The design page's choices per person: ID is the person's SabitID.
CREATE TABLE tasarim (
  ID          INTEGER PRIMARY KEY,
  sablon      TEXT,
  sol_renk    VARCHAR(9),
  sol_yazi    VARCHAR(9),
  ust_renk    VARCHAR(9),
  ust_yazi    VARCHAR(9),
  grafik      VARCHAR(20),
  resim_tipi  VARCHAR(10),
  cikti       INTEGER,
  dil         VARCHAR(8) DEFAULT 'tr'
);

-- Section rows are always selected by their owner.
CREATE INDEX profil_ID      ON profil(ID);
CREATE INDEX egitim_ID      ON egitim(ID);
CREATE INDEX deneyim_ID     ON deneyim(ID);
CREATE INDEX kurs_ID        ON kurs(ID);
CREATE INDEX yetenek_ID     ON yetenek(ID);
CREATE INDEX dil_ID         ON dil(ID);
CREATE INDEX referans_ID    ON referans(ID);
CREATE INDEX t_yayin_ID     ON t_yayin(ID);
CREATE INDEX t_ilgi_ID      ON t_ilgi(ID);
CREATE INDEX t_sertifika_ID ON t_sertifika(ID);
CREATE INDEX t_sosyal_ID    ON t_sosyal(ID);
CREATE INDEX t_ozel_ID      ON t_ozel(ID);
