VERSION 2.0
[PROJEKTDATEN]
P-1
07.03.2024
Neubau

Hauptstr. 1:12345 Stadt
0123
Bauherr® Meier

Weg 2:D-12345 Stadt
01:02


:

[ENDE_PROJEKTDATEN]
[ENDE_LOS]
