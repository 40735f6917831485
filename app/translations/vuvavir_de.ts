<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>vuvavir::AppDelegate</name>
    <message>
        <source>The last batch in this folder did not finish. Resume it, or undo it to put the old names back.</source>
        <translation>Die letzte Umbenennung in diesem Ordner wurde nicht abgeschlossen. Setzen Sie sie fort, oder machen Sie sie rückgängig, um die alten Namen wiederherzustellen.</translation>
    </message>
    <message>
        <source>Another batch is renaming entries in this folder right now.</source>
        <translation>In diesem Ordner läuft gerade eine andere Umbenennung.</translation>
    </message>
    <message>
        <source>%1; %2 will be skipped (hover for why).</source>
        <translation>%1; %2 werden übersprungen (Grund im Tooltip).</translation>
    </message>
    <message>
        <source>Every entry already has its new name; nothing will be renamed.</source>
        <translation>Jeder Eintrag hat schon seinen neuen Namen; nichts wird umbenannt.</translation>
    </message>
    <message>
        <source>not renamed</source>
        <translation>nicht umbenannt</translation>
    </message>
    <message>
        <source>Choose a folder and a names file first.</source>
        <translation>Wählen Sie zuerst einen Ordner und eine Namensdatei.</translation>
    </message>
    <message>
        <source>Check the preview, then continue again.</source>
        <translation>Prüfen Sie die Vorschau, und fahren Sie dann erneut fort.</translation>
    </message>
    <message>
        <source>Putting the old names back</source>
        <translation>Alte Namen werden wiederhergestellt</translation>
    </message>
    <message>
        <source>Finishing the last batch</source>
        <translation>Letzte Umbenennung wird abgeschlossen</translation>
    </message>
    <message>
        <source>Renaming entries</source>
        <translation>Einträge werden umbenannt</translation>
    </message>
    <message>
        <source>Renaming %1 of %2…</source>
        <translation>Umbenennen: %1 von %2…</translation>
    </message>
    <message>
        <source>Could not undo: %1.</source>
        <translation>Rückgängigmachen nicht möglich: %1.</translation>
    </message>
    <message>
        <source>Could not resume: %1.</source>
        <translation>Fortsetzen nicht möglich: %1.</translation>
    </message>
    <message>
        <source>the folder or the names file changed since the preview. Check the new preview and continue again</source>
        <translation>der Ordner oder die Namensdatei hat sich seit der Vorschau geändert. Prüfen Sie die neue Vorschau, und fahren Sie erneut fort</translation>
    </message>
    <message>
        <source>the folder has %1 but the names file lists %2</source>
        <translation>der Ordner hat %1, aber die Namensdatei nennt %2</translation>
    </message>
    <message>
        <source>the last batch in this folder did not finish. Resume it, or undo it to put the old names back</source>
        <translation>die letzte Umbenennung in diesem Ordner wurde nicht abgeschlossen. Setzen Sie sie fort, oder machen Sie sie rückgängig, um die alten Namen wiederherzustellen</translation>
    </message>
    <message>
        <source>another batch is renaming entries in this folder right now</source>
        <translation>in diesem Ordner läuft gerade eine andere Umbenennung</translation>
    </message>
    <message>
        <source>Nothing was renamed: %1.</source>
        <translation>Nichts wurde umbenannt: %1.</translation>
    </message>
    <message>
        <source>Renamed %1; %2 skipped.</source>
        <translation>Umbenannt: %1; übersprungen: %2.</translation>
    </message>
    <message>
        <source>Renamed %1; %2 already had their new names.</source>
        <translation>Umbenannt: %1; %2 hatten ihre neuen Namen schon.</translation>
    </message>
    <message>
        <source>Renamed the one entry.</source>
        <translation>Der eine Eintrag wurde umbenannt.</translation>
    </message>
    <message>
        <source>Renamed all %1.</source>
        <translation>Alle %1 wurden umbenannt.</translation>
    </message>
    <message>
        <source>Undid the last batch: %1.</source>
        <translation>Letzte Umbenennung rückgängig gemacht: %1.</translation>
    </message>
    <message>
        <source>Finished the last batch: %1.</source>
        <translation>Letzte Umbenennung abgeschlossen: %1.</translation>
    </message>
    <message>
        <source>These entries could not get their old names back:</source>
        <translation>Diese Einträge konnten ihre alten Namen nicht zurückerhalten:</translation>
    </message>
    <message>
        <source>These pairs were not renamed:</source>
        <translation>Diese Paare wurden nicht umbenannt:</translation>
    </message>
    <message>
        <source>Skipped Pairs</source>
        <translation>Übersprungene Paare</translation>
    </message>
    <message>
        <source>Skipped pairs</source>
        <translation>Übersprungene Paare</translation>
    </message>
    <message>
        <source>&amp;Copy All</source>
        <translation>Alles &amp;kopieren</translation>
    </message>
</context>
<context>
    <name>vuvavir::MainWindow</name>
    <message>
        <source>No folder chosen</source>
        <translation>Kein Ordner gewählt</translation>
    </message>
    <message>
        <source>No names file chosen</source>
        <translation>Keine Namensdatei gewählt</translation>
    </message>
    <message>
        <source>&amp;Folder to rename</source>
        <translation>&amp;Ordner zum Umbenennen</translation>
    </message>
    <message>
        <source>Drop a folder here, or choose one. Its visible entries are renamed in name order.</source>
        <translation>Legen Sie hier einen Ordner ab, oder wählen Sie einen. Seine sichtbaren Einträge werden in der Reihenfolge ihrer Namen umbenannt.</translation>
    </message>
    <message>
        <source>&amp;Names file</source>
        <translation>&amp;Namensdatei</translation>
    </message>
    <message>
        <source>Drop a UTF-8 text file here, or choose one: one new name per line.</source>
        <translation>Legen Sie hier eine UTF-8-Textdatei ab, oder wählen Sie eine: ein neuer Name pro Zeile.</translation>
    </message>
    <message>
        <source>&amp;Order entries:</source>
        <translation>Einträge &amp;sortieren:</translation>
    </message>
    <message>
        <source>Numerically (name2 before name10)</source>
        <translation>Numerisch (name2 vor name10)</translation>
    </message>
    <message>
        <source>Literally (name10 before name2)</source>
        <translation>Zeichenweise (name10 vor name2)</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>Choose a folder and a names file to see each entry&apos;s new name here.</source>
        <translation>Wählen Sie einen Ordner und eine Namensdatei, um hier den neuen Namen jedes Eintrags zu sehen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Rename the entries as the preview shows (Return)</source>
        <translation>Die Einträge umbenennen, wie die Vorschau es zeigt (Eingabetaste)</translation>
    </message>
    <message>
        <source>Quit without renaming (Escape)</source>
        <translation>Beenden, ohne umzubenennen (Esc)</translation>
    </message>
</context>
<context>
    <name>vuvavir::PathControl</name>
    <message>
        <source>Choose…</source>
        <translation>Wählen…</translation>
    </message>
    <message>
        <source>Choose folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Choose names file</source>
        <translation>Namensdatei wählen</translation>
    </message>
    <message>
        <source>Choose the Folder to Rename</source>
        <translation>Ordner zum Umbenennen wählen</translation>
    </message>
    <message>
        <source>Choose the Names File</source>
        <translation>Namensdatei wählen</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>vuvavir::PreviewView</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Not renamed: %1</source>
        <translation>Nicht umbenannt: %1</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>vuvavir::StatusLine</name>
    <message>
        <source>&amp;Details…</source>
        <translation>&amp;Details…</translation>
    </message>
    <message>
        <source>&amp;Resume</source>
        <translation>&amp;Fortsetzen</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>List the pairs that were skipped, and why</source>
        <translation>Die übersprungenen Paare mit ihrem Grund auflisten</translation>
    </message>
    <message>
        <source>Finish the folder&apos;s interrupted batch</source>
        <translation>Die unterbrochene Umbenennung des Ordners abschließen</translation>
    </message>
    <message>
        <source>Give the entries of the folder&apos;s last batch their old names back (Ctrl+Z)</source>
        <translation>Den Einträgen der letzten Umbenennung des Ordners ihre alten Namen zurückgeben (Strg+Z)</translation>
    </message>
</context>
</TS>
