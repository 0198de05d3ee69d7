// The colour ramp of the graph view's selection, kept as an image in the C-source format of a
// common image editor: four characters carry the 24 bits of one pixel, six bits each.
#include "views/GUILFODisplay.h"

namespace {

// 586 pixels from red (weight 1) back through yellow, green, cyan, blue and violet to crimson
// (weight 0).
const char kRampImage[] =
    "`A)!`A-!`A5!`A9!`AA!`AE!`AM!`AQ!`AY!`A]!`B%!`B)!`B1!`B5!`B=!`BA!`BI!`BM!`2U!`2Y!`3!!`3%!`3-!`31!"
    "`39!`3=!`3E!`3I!`3Q!`3U!`3]!`4!!`4)!`4-!`45!`49!`4=!`4E!`4I!`4Q!`4U!`4]!`5!!`5)!`5-!`55!`59!`5A!"
    "`%E\"`%M\"`%Q\"`%Y\"`%]\"`&%\"`&)\"`&1\"`&5\"`&=\"`&A\"`&I\"`&M\"`&Q\"`&Y\"`&]\"`'%\"`')\"`'1\"`'5\"`'=\"`'A\"`'"
    "I\"`'M\""
    "`'U\"`7Y!`8!!`8%!`8-!`81!`89!`8=!`8E!`8I!`8Q!`8U!`8]!`9!!`9%!`9-!`91!`99!`9=!`9E!`9I!`9Q!`9U!`9Y!"
    "`:!!`:%!`:-!`:1!`:9!`:=!`:A!`:I!`:M!`:U!`:Y!`;!!`;%!`;-!`;1!`;9!`;=!`;E!`;I!`;Q!`;U!`;]!`<!!`<)!"
    "`<-!`<5!`<9!`<A\"`<E\"`<M\"`<Q\"`<Y\"`<]\"`=%\"`=)\"`=1\"`=5\"`==\"`=A\"`=I\"`=M\"`=U\"`=Y\"`>!\"`>%\"`>-\"`>1\"`>"
    "9\""
    "`>=\"`>A\"`>I\"`>M\"`>U!`>Y!`\?!!`\?%!`\?)!`\?1!`\?5!`\?=!`\?A!`\?I!`\?M!`\?U!`\?Y!_OY!^_]!^/]!]\?]!\\P!![`!![0!!"
    "Z@%!YP%!X`%!X0)!W@)!VP)\"U`)\"U0-\"T@-\"SP-\"R`1\"R01\"Q@1\"PP5\"O`5\"O05\"N@9\"MP9\"L`9\"K`9\"K09\"J@=\"I@=\"HP="
    "\""
    "GP=\"F`=\"F0=\"E0A\"D@A\"CPA\"BPA!A`A!A0A!@0E!\?@E!>PE!=PE!<`E!;`E!;0I!:@I!9@I!8PI!7`I!6`I!60I!50I\"4@M\""
    "3@M\"2PM\"1PM\"0`M\"/`M#/0M#.0M#-@Q#,@Q#+PQ#*PQ$)`Q$(`Q$(0Q$'0Q$&@U$%@U%$PU%#PU%\"`U%\"`U'\"`U)\"`U+\"PU-"
    "\"PU0\"PU2\"PU4\"PU6\"PU8\"@U:\"@U<\"@U>\"@UA\"@UC\"@UE\"0UG\"0UI\"0UK\"0UM\"0UO\"0UR!`UT!`UV!`UX!`UZ!`U\\!`U_!`V!"
    "\"0V$\"0V&\"0V(\"0R+\"0R-\"0R0\"@R2\"@R4\"@R7\"@R9\"@R<\"@R>\"PR@\"PRC\"PRE\"PNH\"PNJ\"PNL\"`NO\"`NQ\"`NT\"`NV\"`"
    "NX\"`N["
    "\"`N]\"`N`\"`O\"\"`O%\"`O'\"`O*\"`O,\"`O.\"`O1\"`O3\"PK6\"PK8\"PK;\"PK="
    "\"PK\?\"PKB\"PKD\"PKG\"PKI\"PKL\"PKN\"PKQ\"PKS\"PKU"
    "\"PGW\"@GY\"@G[\"@G]\"@C_\"@D!\"0D#\"0@%\"0@'\"0@)\"0@+!`<,!`<.!`<0!`<2!`84!P86!P88!P4:!P4<!P4>!@4@!@0B!@0D"
    "!@,D!@(D!\?`D!\?\\E!\?XE!\?TE!\?LE!\?HE!\?DE!\?@F!\?8F!\?4F!\?0F!\?,F!\?$F!>`G!>\\G!>XG!>PG!>LG!>HG!>DH!><H!>8H"
    "!>4H!>0H!>(H!>$I!=\\I!=XI!=PI!=LI!=DJ!=@J!=<J!=4J!=0J!-(K!-$K!,\\K!,XK!,TK!,LL!,HL!,@L!,<L!,4L!,0M"
    "!,(M!,$M!+\\M!+XM!+PM!+HN!+DN!+<N!+8N!+0N!+(N!+$O!*\\O!*TO!*PO!*HO!*@O!*<P!*4P!*,P!*(P!)`P!)\\P!)TQ"
    "!)LQ!)HQ!)@Q!)8Q!)4Q!),Q!)(R!(`R!(\\R!8TR!8PR!8HR!8@S!8<S!84S!80S!8(S!8$S!7\\T!7TT!7PT!GHT!GDT!G<T"
    "!G8U!G0U!G,U!G$U!F\\U!FXU!FPU!FLU!FDU!F@U!F8U!F4U!F,U!F$U!E`U!EXU!ETV!ELV!EHV!E@V!E8V!E4V!E,V!E(V"
    "!D`V!D\\V!DTV!DPV!DHV!DDV!T<U!T8U\"$0U\"$,T\"4(T\"3`T\"C\\S\"CTS\"CPS\"SLR\"SDR##@R##8R#34Q#30Q#3(Q#C$P#B\\P"
    "#RXP#RTO$\"LO$\"HO$2@N$2<N$B<M$R8K%\"8J%28I%B4G%R4F&20E&B0C&R0B'\",A'2,\?'B,>'R(=(\"(<(2(:(B$9(R$8)\"$6"
    ")A`5)Q`4*!\\2*1\\1*A\\0*QX.+!X-+AX+,!X*,1X(,QX'-1X%-QX$.!X\".AX!/!W_/AW]/QW\\01WZ0Q[Y11[W1A[V2![T2A[R"
    "3![Q31[O3Q[N41[L4Q[K5![I5A[H6![F61[D6Q[C7![A7A_@7Q_>81_=8A_;9!_:91_89R#7:\"#5:B#4:R#2;2#1;B#/<\"'."
    "<2',<R'+=\"')=B'(=R'&>2+%>B+#\?\"+\"\?2*`\?R*^@B&\\A\"&YAB&WB\"\"UBR\"SC2\"PCQ^NDA^LE!^JEAZGF!ZEFQZCG1ZAGQV>"
    "H1V<I!V:IAR8J!R5JQR3K1N1KQN/L1N,M!J*MAJ(";

// sizeof counts the terminating zero, hence the extra one, so the image must hold exactly one
// four-character group per entry; a ramp size that no longer matches the image fails to compile
// rather than letting the decoding loop read past the array.
static_assert(sizeof(kRampImage) == 4 * LFODisplay::kRampSize + 1, "one four-character group per ramp entry");

}  // namespace

// Fills kRampSize entries of ramp, so the caller's array must hold at least that many. Every entry
// comes out fully opaque, with alpha 255.
void LFODisplay::decodeSelectionRamp(CColor* ramp) {
  // The pointer moves on four characters per entry, while k counts down from the last index to
  // zero.
  const char* data = kRampImage;
  // The image runs from the ramp's last entry to its first.
  for (int k = LFODisplay::kRampSize - 1; k >= 0; k--, data += 4) {
    // Each character is shifted down by 33, so the characters from '!' to '`' give six-bit digits
    // from 0 to 63.
    const int d0 = data[0] - 33, d1 = data[1] - 33, d2 = data[2] - 33, d3 = data[3] - 33;
    // The 24 bits are split across the four digits: red is d0's six bits over the top two of d1,
    // green is d1's low four over the top four of d2, and blue is d2's low two over all of d3. For
    // example, digits 63, 48, 0 and 0 give red (63 << 2) | (48 >> 4) = 255, green 0 and blue 0.
    ramp[k] = VSTGUI::CColor((VSTGUI::uint8)((d0 << 2) | (d1 >> 4)), (VSTGUI::uint8)(((d1 & 15) << 4) | (d2 >> 2)),
                             (VSTGUI::uint8)(((d2 & 3) << 6) | d3), 255);
  }
}
