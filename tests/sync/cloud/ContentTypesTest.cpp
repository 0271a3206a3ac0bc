// The content types by file name extension: the whole key list in order, the
// rows a reader might not expect, and what gives no type.
#include "sync/cloud/S3.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every key, in the table's order: images, video, text, application, audio,
// then the other top-level types.
const char* const kKeys =
        "bmp dib cod gif ief jpe jpeg jpg pct pic pict jfif png pnz svg tif tiff wdp rf wbmp webp ras "
        "cmx ico art mac pnt pntg pnm pbm pgm ppm qti qtif rgb xbm xpm xwd 3gp 3gpp 3g2 3gp2 axv divx "
        "mp4 mp4v m1v m2v mod mp2 mp2v mpa mpe mpeg mpg mpv2 vbk ogv mov mqv qt m2t m2ts mts ts tts webm "
        "dif dv flv IVF lsf lsx m4v mkv mk3d asf asr asx nsc wm wmp wmv wmx wvx avi movie txt css csv "
        "dlm 323 htm html hxt shtml uls jsx asm bas c cc cd cfg cmd cnf cpp cs csdproj csproj cxx dbproj "
        "def dsw h hpp hxx i idl inc ini inl ipproj jsxbin lst mak map mk odh odl pkgdef pkgundef rc rc2 "
        "rct reg rgs s scr sln sol sor srf tlh tli user vb vbdproj vbproj vcs vddproj vdp vdproj vspscc "
        "vsscc vssscc xdr XOML rtx sct wsc sgml tsv vbs wml wmls vtt htt htc hdml qht qhtm contact group "
        "iqy rqy etx vcf AddIn disco dll.config dtd dtsConfig exe.config mno SSISDeploymentManifest vml "
        "vsct vsixlangpack vsixmanifest vssettings vstemplate wsdl xml xrm-ms xsd xsf xsl xslt pdf dwg "
        "anx atom x es evy etl otf ttf woff woff2 fif fsscript fsx spl gpx hta acx jar js json jck jcz "
        "hqx mbox amc vsi accdb accde accdt ade adp mda mde accda accdc accft accdr accdw doc dot wbk "
        "wiz aaf aca afm asd asi bin cab chm cur dat deploy dsp dwp emz exe fla hhk hhp hxd hxh hxi hxq "
        "hxr hxs hxw ics inf java jpb lpk lzh mdp mix msi mso ocx pcx pcz pfb pfm prm prx psd psm psp "
        "qxd rvt sea smi snp thn toc u32 xmp xsn xtp oda ogx axs one onea onepkg onetmp onetoc onetoc2 "
        "osdx prf p10 p7c p7m p7s crl ai eps ps psc1 rat rtf sdp setpay setreg step stp ssm air apk fdf "
        "slk xla xlc xld xlk xll xlm xls xlt xlw xlam xlsb xlsm xltm eot mpf calx thmx msg pst sst pko "
        "cat stl pot ppa pps ppt pwz ppam pptm sldm ppsm potm mpp vdx docm dotm wcm wdb wks wps wpl xps "
        "odc odb odf odg otg odi odp otp ods ots odt odm ott oth oxt pptx sldx ppsx potx xlsx xltx docx "
        "dotx rm rmp vsd vss vst vsw vsx vtx wmlc wmlsc vsix wasm library-ms searchConnector-ms hlp WLMP "
        "7z bcpio adobebridge cdf z tgz cpio csh dcr dir dxr dvi dxf gtar gz hdf ins isp iii ipa ipg "
        "ipsw ite itlp itms itpc class jnlp skp latex mvc mxp application slupkg-ms manifest lit vsto "
        "wmd wmz xbap mdb crd clp dll m13 m14 mvb wmf mny pub scd trm wri nc hhc pma pmc pml pmr pmw p12 "
        "pfx p7b spc p7r pcast qtl rar safariextz webarchive sgimb sh shar mfp swf xap mmf sit sv4cpio "
        "sv4crc tar tcl tex texi texinfo roff t tr man me ms ustar src wlpginstall wlpginstall3 cer crt "
        "der xaml xht xhtml asa asax ascx ashx asmx aspx config coverage datasource dgml filters "
        "generictest hxa hxc hxe hxf hxk hxv loadtest master mtx orderedtest psess rdlc resx ruleset "
        "settings sitemap skin snippet svc testrunconfig testsettings trx vcproj vcxproj vscontent vsmdi "
        "webtest wiq xmta xsc xss xspf zip AAC ADTS ac3 aif aifc aiff cdda axa aa au snd flac m4a m4b "
        "m4p mid midi rmi mp3 oga ogg opus spx pls aax ADT wav wave caf gsm m4r mka m3u m3u8 wax wma ra "
        "ram rpm sd2 smd smx smz dwf eml mht mhtml nws flr wrl wrz xaf xof ";

}  // namespace

// Checks the table in two steps: its keys against the hand-written list in kKeys, then each key
// through the lookup function. A new row in the table therefore needs its key at the same place in
// kKeys, and both counts of 612 raised with it.
TEST(ContentTypes, TheTableHoldsEveryKeyOnceInItsOrder) {
    const auto& table = S3::ContentTypeTable();
    // A list keeps order and repeats, so the comparison further down notices a row that was moved
    // or doubled; the set below folds equal types together, so its size is the number of distinct
    // ones.
    QStringList keys;
    QSet<QString> types;
    for (const auto& [key, type] : table) {
        keys << QString::fromLatin1(key);
        types.insert(QString::fromLatin1(type));
    }
    // The literals of kKeys join into one string, so each source line has to end in a space:
    // without it "ras" and "cmx" would become the single key "rascmx". The space after the last
    // key would give an empty 613th entry, which SkipEmptyParts drops.
    const QStringList expected = QString::fromLatin1(kKeys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // This counts the list in this test, not the table. A failed ASSERT ends the test here, so a
    // slip in kKeys shows as a wrong count before any row is compared.
    ASSERT_EQ(expected.size(), 612);
    // Equality here covers length, order and letter case: "adt" in place of "ADT" fails.
    EXPECT_EQ(keys, expected);
    // A key entered twice in both the table and kKeys would pass the comparison above; the set
    // would then hold 611 and fail here.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 612) << "each key once";
    // The rows of common usage are ours to choose; the count is reported.
    std::cout << "distinct media types: " << types.size() << std::endl;
    // The number goes into the test's result record and no expectation rests on it, so a change in
    // it fails nothing.
    RecordProperty("DistinctMediaTypes", int(types.size()));
    // The expected type comes from the table itself, so this proves that the lookup agrees with
    // the table, not that a type is right. If one key stood in two rows with different types, a
    // single answer could not satisfy both.
    for (const auto& [key, type] : table)
        EXPECT_EQ(S3::FileNameExtensionToMimeType(QString::fromLatin1(key)), QString::fromLatin1(type)) << key;
}

// Pins types as literals, which the test above cannot do because it reads them from the table. The
// lookup takes the extension exactly as given: no dot is stripped, no space trimmed and no case
// folded, so "AAC" has a type and "aac" has none.
TEST(ContentTypes, ExplicitRowsAndWhatGivesNone) {
    struct Case {
        // May itself contain a dot: "dll.config" gives text/xml while "config" gives
        // application/xml, so the key has to be matched whole and not from its last dot.
        const char* extension;
        // Empty means that no type is expected. Qt treats a null and an empty QString as equal, so
        // either one passes.
        const char* type;
    } cases[] = {
        {"pdf", "application/pdf"},
        {"mid", "audio/mid"},
        {"xsl", "text/xml"},
        {"config", "application/xml"},
        {"dll.config", "text/xml"},
        {"jfif", "image/pjpeg"},
        {"pnz", "image/png"},
        {"ADT", "audio/vnd.dlna.adts"},
        {"AAC", "audio/aac"},
        {"psc1", "application/PowerShell"},
        {"xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"tar", "application/x-tar"},
        {"searchConnector-ms", "application/windows-search-connector+xml"},
        {"mht", "message/rfc822"},
        {"wrz", "x-world/x-vrml"},
        {"roff", "application/x-troff"},
        {"mp4v", "video/mp4"},
        {"tts", "video/vnd.dlna.mpeg-tts"},
        {"XOML", "text/plain"},
        // None: a dot, a space, an unknown or empty extension, another case.
        {".pdf", ""},
        {"pdf ", ""},
        {" pdf", ""},
        {"nosuchext", ""},
        {"", ""},
        {"PDF", ""},
        {"aac", ""},
    };
    // The quotes in the failure message make "pdf " and the empty extension visible.
    for (const auto& c : cases)
        EXPECT_EQ(S3::FileNameExtensionToMimeType(QString::fromLatin1(c.extension)), QString::fromLatin1(c.type))
            << "'" << c.extension << "'";
    // A name with a folder, one with two dots, an empty one, a plain one and one without a dot are
    // all expected to give an empty extension, which by the cases above has no type.
    for (const char* name : {"1042/report.pdf", "a.tar.gz", "", "status.txt", "noextension"})
        EXPECT_EQ(S3::FileNameExtension(QString::fromLatin1(name)), "") << name;
}
