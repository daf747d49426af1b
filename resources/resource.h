// Resource identifiers of Velomark, the one list of dialog template, control and cursor ids: the
// resource compiler, the platform and the core all include it, in any order.
#pragma once

// Dialogs.
#define IDD_CONTROLBAR 100

// Map cursors: the system arrow, hand and wait cursors (their Windows ids) and the resources' own.
#define IDCUR_ARROW 32512
#define IDCUR_HAND 32649
#define IDCUR_WAIT 32514
#define IDCUR_ZOOMIN 105
#define IDCUR_ZOOMOUT 108
#define IDCUR_STOP 109
#define IDCUR_MOVESTOP 110
#define IDCUR_STOPTM 111
#define IDCUR_PNR 112
#define IDCUR_MOVEPNR 113

// The program icon is the resource named "AngleIcon", which the window class asks for.

// Control bar: status line, operating day, selectors.
#define IDC_STATUS 1002
#define IDC_OPERATINGDAY 1058
#define IDC_ROUTECOMBO 1059
#define IDC_TRIPGROUPCOMBO 1060
#define IDC_TRIPCOMBO 1061

// Control bar buttons.
#define IDC_ZOOMIN 201
#define IDC_ZOOMOUT 202
#define IDC_DRAG 203
#define IDC_OPENSHAPE 204
#define IDC_CHANGEVIEW 205
#define IDC_POPOUT 206
#define IDC_POPIN 207
#define IDC_EDITSTOP 208
#define IDC_ADDSTOP 209
#define IDC_EDITROUTE 210
#define IDC_ADDROUTE 211
#define IDC_DELETETRIPS 212
#define IDC_ADDTRIP 213
#define IDC_DELETESTOPTIMES 214
#define IDC_ADDSTOPTIMES 215
#define IDC_EDITTRIP 216
#define IDC_FINDSTOP 217
#define IDC_DELETEROUTE 218
#define IDC_EDITSTOPTIMES 219
#define IDC_PTZOOM 220
#define IDC_DEFINERESTRUCTURE 221
#define IDC_APPLYRESTRUCTURE 222
#define IDC_OPSTATS 223
#define IDC_EDITPNR 224
#define IDC_ADDPNR 225
#define IDC_FINDPNR 226
#define IDC_ADDFREQ 227
#define IDC_EDITFREQ 228
#define IDC_DELETEFREQ 229
#define IDC_ADDTRANSFER 230
#define IDC_EDITTRANSFER 231
#define IDC_FINDTRANSFER 232
#define IDC_EDITAGENCY 234
#define IDC_EDITCALENDAR 235
#define IDC_EDITCALENDARDATE 236
#define IDC_SHOWSERVICEIDS 237
#define IDC_ADDAGENCY 238
#define IDC_ADDCALENDAR 239
#define IDC_ADDCALENDARDATE 240
#define IDC_SAVE 1003
