id;name_fr;name_de;name_en;name_it;desc_fr;desc_de;desc_it;desc_en;link_fr;link_de;link_it;link_en;isWall;isFloor;isRoof;isAgExt;isAgEarth;isAgZNH;isIncl;isBoiler;isPAC;isSolarThermal;isPV;isVent;isVitrel;2026-1
1;Isolant 1;D%3Bmm;E;I;d;d;d;d;https://ads.example.org/1;l;l;l;1;0;0;1;0;0;1;0;0;0;0;0;1
2;Isolant 2;D%3Bmm;E;I;d;d;d;d;https://ads.example.org/2;l;l;l;0;0;1;0;0;0;1;0;0;0;0;0;1
3;Isolant 3;D%3Bmm;E;I;d;d;d;d;https://ads.example.org/3;l;l;l;1;0;0;1;0;0;1;0;0;0;0;0;1
4;Isolant 4;D%3Bmm;E;I;d;d;d;d;https://ads.example.org/4;l;l;l;0;0;1;0;0;0;1;0;0;0;0;0;1
