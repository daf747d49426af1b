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

// --- Map window: the "Change View Parameters" dialog (view history, layer switches) ---
#define IDD_VIEW 133
#define IDC_VIEW_OK 1171
#define IDC_VIEW_CANCEL 1172
#define IDC_VIEW_SCALE 1173
#define IDC_VIEW_LAT 1174
#define IDC_VIEW_LON 1175
#define IDC_VIEW_BACK 1176
#define IDC_VIEW_FORWARD 1177
#define IDC_VIEW_A1_SCALE 1178
#define IDC_VIEW_A1_LABELSCALE 1179
#define IDC_VIEW_A1_ON 1180
#define IDC_VIEW_A1_LABEL 1181
#define IDC_VIEW_A2_SCALE 1182
#define IDC_VIEW_A2_LABELSCALE 1183
#define IDC_VIEW_A2_ON 1184
#define IDC_VIEW_A2_LABEL 1185
#define IDC_VIEW_OTHER_SCALE 1186
#define IDC_VIEW_OTHER_LABELSCALE 1187
#define IDC_VIEW_OTHER_ON 1188
#define IDC_VIEW_OTHER_LABEL 1189
#define IDC_VIEW_INTERSECTION_SCALE 1190
#define IDC_VIEW_INTERSECTION_ON 1192
#define IDC_VIEW_STOP_SCALE 1194
#define IDC_VIEW_STOP_LABELSCALE 1195
#define IDC_VIEW_STOP_ON 1196
#define IDC_VIEW_STOP_LABEL 1197
#define IDC_VIEW_RULER_SCALE 1198
#define IDC_VIEW_PNR_SCALE 1199
#define IDC_VIEW_RULER_ON 1200
#define IDC_VIEW_PNR_ON 1201
#define IDC_VIEW_A3_SCALE 1202
#define IDC_VIEW_A3_LABELSCALE 1203
#define IDC_VIEW_A3_ON 1204
#define IDC_VIEW_A3_LABEL 1205
#define IDC_VIEW_TAZ_SCALE 1206
#define IDC_VIEW_TAZ_ON 1207
#define IDC_VIEW_CENTROID_SCALE 1208
#define IDC_VIEW_CENTROID_LABELSCALE 1209
#define IDC_VIEW_CENTROID_ON 1210
#define IDC_VIEW_CENTROID_LABEL 1211
// --- end of the map window's view dialog ---

// --- Map window: the pick-list dialogs (stops, park-and-rides, transfers) and Pt.Zoom ---
#define IDD_TRANSFERPICK 104
#define IDD_PTZOOM 117
#define IDD_STOPPICK 119
#define IDD_PNRPICK 124
#define IDC_PICK_OK 1021
#define IDC_PICK_CANCEL 1022
#define IDC_PICK_LIST 1028
#define IDC_PTZOOM_MILES 1021
#define IDC_PTZOOM_OK 1085
#define IDC_PTZOOM_CANCEL 1086
#define IDC_PTZOOM_LAT 1087
#define IDC_PTZOOM_LON 1088
#define IDC_TRANSFERPICK_LIST 1126
#define IDC_TRANSFERPICK_OK 1127
#define IDC_TRANSFERPICK_CANCEL 1128
// --- end of the map window's pick-list and Pt.Zoom dialogs ---
