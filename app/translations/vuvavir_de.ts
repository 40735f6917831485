<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>vuvavir::AppDelegate</name>
    <message>
        <source>Skipped Pairs</source>
        <translation>Übersprungene Paare</translation>
    </message>
</context>
<context>
    <name>vuvavir::Batch</name>
    <message>
        <source>the name is taken by another entry</source>
        <translation>der Name gehört einem anderen Eintrag</translation>
    </message>
    <message>
        <source>the entry keeps its name</source>
        <translation>der Eintrag behält seinen Namen</translation>
    </message>
    <message>
        <source>the entry is left under the hidden name %1 until its name is free</source>
        <translation>der Eintrag bleibt unter dem versteckten Namen %1, bis sein Name frei ist</translation>
    </message>
    <message>
        <source>the entry is now named %1</source>
        <translation>der Eintrag heißt jetzt %1</translation>
    </message>
    <message>
        <source>another entry that was made after the batch has the entry&apos;s inode number; it was left alone</source>
        <translation>ein Eintrag, der nach der Umbenennung entstand, hat die Inode-Nummer des Eintrags; er wurde in Ruhe gelassen</translation>
    </message>
    <message>
        <source>the entry is no longer in the folder under a name of this batch</source>
        <translation>der Eintrag steht nicht mehr unter einem Namen dieser Umbenennung im Ordner</translation>
    </message>
    <message>
        <source>the entry is now named %1, and its old name is taken by another entry</source>
        <translation>der Eintrag heißt jetzt %1, und sein alter Name gehört einem anderen Eintrag</translation>
    </message>
    <message>
        <source>another entry had taken the place of the listed one; it was moved back</source>
        <translation>ein anderer Eintrag hatte den Platz des aufgeführten eingenommen; er wurde zurückbenannt</translation>
    </message>
    <message>
        <source>another entry had taken the place of the listed one and was renamed; it could not be moved back</source>
        <translation>ein anderer Eintrag hatte den Platz des aufgeführten eingenommen und wurde umbenannt; er konnte nicht zurückbenannt werden</translation>
    </message>
    <message>
        <source>left under the hidden name %1; free the new name and run resume, or run undo</source>
        <translation>unter dem versteckten Namen %1 geblieben; machen Sie den neuen Namen frei und führen Sie resume aus, oder führen Sie undo aus</translation>
    </message>
</context>
<context>
    <name>vuvavir::CommandLine</name>
    <message>
        <source>Try &apos;vuvavir --help&apos;.</source>
        <translation>Mehr dazu mit »vuvavir --help«.</translation>
    </message>
    <message>
        <source>%1; --reorder carries it out</source>
        <translation>%1; --reorder führt es aus</translation>
    </message>
    <message>
        <source>the folder %1 has %2 and %3 lists %4; %5</source>
        <extracomment>%1 is the folder&apos;s path, %2 &quot;%n entries&quot;, %3 the names file (&quot;the names file PATH&quot; or &quot;standard input&quot;), %4 &quot;%n names&quot;, %5 &quot;%n entries have no name&quot; or &quot;%n names have no entry&quot;.</extracomment>
        <translation>der Ordner %1 hat %2, und %3 nennt %4; %5</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n Eintrag</numerusform>
            <numerusform>%n Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <translation>
            <numerusform>%n Namen</numerusform>
            <numerusform>%n Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries have no name</source>
        <translation>
            <numerusform>%n Eintrag hat keinen Namen</numerusform>
            <numerusform>%n Einträge haben keinen Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names have no entry</source>
        <translation>
            <numerusform>%n Name hat keinen Eintrag</numerusform>
            <numerusform>%n Namen haben keinen Eintrag</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, the last %2:</source>
        <translation>%1, die letzten %2:</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>  entry %1: </source>
        <translation>  Eintrag %1: </translation>
    </message>
    <message>
        <source>  name %1: </source>
        <translation>  Name %1: </translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>die Standardeingabe</translation>
    </message>
    <message>
        <source>the names file %1</source>
        <translation>die Namensdatei %1</translation>
    </message>
    <message>
        <source>%1 Nothing was renamed.</source>
        <translation>%1 Nichts wurde umbenannt.</translation>
    </message>
    <message>
        <source>%1; nothing was renamed</source>
        <translation>%1; nichts wurde umbenannt</translation>
    </message>
    <message>
        <source>%1 Apply would rename nothing.</source>
        <translation>%1 »apply« würde nichts umbenennen.</translation>
    </message>
    <message>
        <source>%1; apply would rename nothing</source>
        <translation>%1; »apply« würde nichts umbenennen</translation>
    </message>
    <message>
        <source>is not UTF-8, which a names file must be</source>
        <translation>ist kein UTF-8, was eine Namensdatei sein muss</translation>
    </message>
    <message>
        <source>holds a line break</source>
        <translation>enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>begins with what a names file loses at its start (white space or a byte-order mark)</source>
        <translation>beginnt mit etwas, das eine Namensdatei an ihrem Anfang verliert (Leerraum oder eine Byte-Order-Mark)</translation>
    </message>
    <message>
        <source>ends with white space, which a names file loses at its end</source>
        <translation>endet mit Leerraum, den eine Namensdatei an ihrem Ende verliert</translation>
    </message>
    <message>
        <source>cannot open the folder %1: %2</source>
        <translation>der Ordner %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot list the folder %1: %2</source>
        <translation>der Inhalt des Ordners %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the name %1 %2</source>
        <extracomment>%1 is a name, %2 what is wrong with it (&quot;holds a line break&quot;).</extracomment>
        <translation>der Name %1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entries cannot stand on a line of a names file; rename them first, nothing was listed</source>
        <translation>
            <numerusform>dieser Eintrag kann nicht auf einer Zeile einer Namensdatei stehen; benennen Sie ihn zuerst um, nichts wurde aufgelistet</numerusform>
            <numerusform>%n Einträge können nicht auf einer Zeile einer Namensdatei stehen; benennen Sie sie zuerst um, nichts wurde aufgelistet</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot read the journal %1: %2</source>
        <translation>das Protokoll %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entries moved</source>
        <translation>
            <numerusform>%n Eintrag umbenannt</numerusform>
            <numerusform>%n Einträge umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries planned</source>
        <translation>
            <numerusform>%n Eintrag geplant</numerusform>
            <numerusform>%n Einträge geplant</numerusform>
        </translation>
    </message>
    <message>
        <source>finished</source>
        <extracomment>The state of a batch in the history.</extracomment>
        <translation>abgeschlossen</translation>
    </message>
    <message>
        <source>undone</source>
        <translation>rückgängig gemacht</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>unterbrochen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n entries would be renamed; %2 would be skipped.</source>
        <extracomment>%n counts the entries of the batch, %1 those that would be renamed, %2 those that would be skipped. In English the text stays &quot;1 of 1 entries&quot;.</extracomment>
        <translation>
            <numerusform>Umzubenennen: %1 von %n Eintrag; zu überspringen: %2.</numerusform>
            <numerusform>Umzubenennen: %1 von %n Einträgen; zu überspringen: %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries have their old names again.</source>
        <translation>
            <numerusform>%n Eintrag hat wieder seinen alten Namen.</numerusform>
            <numerusform>%n Einträge haben wieder ihre alten Namen.</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot write the output: %1</source>
        <translation>die Ausgabe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>unknown order %1 (numeric, literal, locale, modified or size)</source>
        <translation>unbekannte Reihenfolge %1 (numeric, literal, locale, modified oder size)</translation>
    </message>
    <message>
        <source>--pairs takes one FILE</source>
        <translation>--pairs nimmt nur eine Datei (FILE)</translation>
    </message>
    <message>
        <source>--only needs a PATTERN</source>
        <translation>--only braucht ein Muster (PATTERN)</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>a command is needed</source>
        <translation>ein Befehl fehlt</translation>
    </message>
    <message>
        <source>open takes at most a FOLDER and a NAMES file</source>
        <translation>open nimmt höchstens einen Ordner (FOLDER) und eine Namensdatei (NAMES)</translation>
    </message>
    <message>
        <source>open takes one FOLDER and one NAMES file</source>
        <translation>open nimmt nur einen Ordner (FOLDER) und eine Namensdatei (NAMES)</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>unbekannter Befehl %1</translation>
    </message>
    <message>
        <source>%1 does not apply to %2</source>
        <translation>%1 gilt nicht für %2</translation>
    </message>
    <message>
        <source>expected a FOLDER and a NAMES file after %1</source>
        <translation>nach %1 werden ein Ordner (FOLDER) und eine Namensdatei (NAMES) erwartet</translation>
    </message>
    <message>
        <source>expected a FOLDER after %1</source>
        <translation>nach %1 wird ein Ordner (FOLDER) erwartet</translation>
    </message>
    <message>
        <source>on standard input</source>
        <extracomment>Stands for the path of the names file in &quot;the names file %1&quot;.</extracomment>
        <translation>auf der Standardeingabe</translation>
    </message>
    <message>
        <source>cannot read the names file %1: %2</source>
        <translation>die Namensdatei %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the names file %1 is not UTF-8 text (line %2)</source>
        <translation>die Namensdatei %1 ist kein UTF-8-Text (Zeile %2)</translation>
    </message>
    <message>
        <source>the names file %1 is larger than %2 MiB</source>
        <translation>die Namensdatei %1 ist größer als %2 MiB</translation>
    </message>
    <message>
        <source>the last batch in %1 did not finish; run &quot;vuvavir resume %1&quot; to finish it or &quot;vuvavir undo %1&quot; to put the old names back</source>
        <translation>die letzte Umbenennung in %1 wurde nicht abgeschlossen; »vuvavir resume %1« schließt sie ab, »vuvavir undo %1« stellt die alten Namen wieder her</translation>
    </message>
    <message>
        <source> (an entry of it is under the hidden name %1)</source>
        <translation> (ein Eintrag davon steht unter dem versteckten Namen %1)</translation>
    </message>
    <message>
        <source>another batch is renaming entries in %1 right now</source>
        <translation>in %1 läuft gerade eine andere Umbenennung</translation>
    </message>
    <message>
        <source>cannot write the journal of the batch in the state folder %1: %2</source>
        <translation>das Protokoll der Umbenennung kann im Zustandsordner %1 nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot read the journal %1 of the last batch in %2 (%3; move it away to go on)</source>
        <translation>das Protokoll %1 der letzten Umbenennung in %2 kann nicht gelesen werden (%3; verschieben Sie es, um fortzufahren)</translation>
    </message>
    <message>
        <source>cannot use the journal %1 of the last batch in %2: %3; move it out of the state folder (apply works again after that, but that batch can no longer be resumed or undone)</source>
        <translation>das Protokoll %1 der letzten Umbenennung in %2 ist nicht verwendbar: %3; verschieben Sie es aus dem Zustandsordner (danach geht apply wieder, aber diese Umbenennung lässt sich nicht mehr fortsetzen oder rückgängig machen)</translation>
    </message>
    <message>
        <source>it belongs to another folder</source>
        <translation>es gehört zu einem anderen Ordner</translation>
    </message>
    <message>
        <source>cannot write to the journal %1 (%2); nothing was moved</source>
        <translation>in das Protokoll %1 kann nicht geschrieben werden (%2); nichts wurde umbenannt</translation>
    </message>
    <message>
        <source>cannot record the resume in the journal %1 (%2); nothing was moved</source>
        <translation>das Fortsetzen kann im Protokoll %1 nicht festgehalten werden (%2); nichts wurde umbenannt</translation>
    </message>
    <message>
        <source>cannot record the undo in the journal %1 (%2); nothing was moved</source>
        <translation>das Rückgängigmachen kann im Protokoll %1 nicht festgehalten werden (%2); nichts wurde umbenannt</translation>
    </message>
    <message>
        <source>the batch was carried out, but the journal %1 could not record its end (%2): the batch counts as interrupted; once the journal can be written, run &quot;vuvavir resume %3&quot; to finish it or &quot;vuvavir undo %3&quot; to put the old names back</source>
        <translation>die Umbenennung wurde ausgeführt, aber das Protokoll %1 konnte ihr Ende nicht festhalten (%2): sie gilt als unterbrochen; sobald das Protokoll geschrieben werden kann, schließt »vuvavir resume %3« sie ab, »vuvavir undo %3« stellt die alten Namen wieder her</translation>
    </message>
    <message>
        <source>the resume was carried out, but the journal %1 could not record its end (%2); run &quot;vuvavir resume %3&quot; again once it can be written</source>
        <translation>das Fortsetzen wurde ausgeführt, aber das Protokoll %1 konnte sein Ende nicht festhalten (%2); führen Sie »vuvavir resume %3« erneut aus, sobald es geschrieben werden kann</translation>
    </message>
    <message>
        <source>the undo was carried out, but the journal %1 could not record its end (%2); run &quot;vuvavir undo %3&quot; again once it can be written</source>
        <translation>das Rückgängigmachen wurde ausgeführt, aber das Protokoll %1 konnte sein Ende nicht festhalten (%2); führen Sie »vuvavir undo %3« erneut aus, sobald es geschrieben werden kann</translation>
    </message>
    <message>
        <source>the folder or the names file changed since the preview</source>
        <translation>der Ordner oder die Namensdatei hat sich seit der Vorschau geändert</translation>
    </message>
    <message>
        <source>there is no batch of %1 to resume</source>
        <translation>es gibt keine Umbenennung von %1, die fortgesetzt werden kann</translation>
    </message>
    <message>
        <source>there is no batch of %1 to undo</source>
        <translation>es gibt keine Umbenennung von %1, die rückgängig gemacht werden kann</translation>
    </message>
    <message>
        <source>every kept batch of %1 was undone already; there is nothing to undo</source>
        <translation>jede aufbewahrte Umbenennung von %1 wurde schon rückgängig gemacht; es gibt nichts rückgängig zu machen</translation>
    </message>
    <message>
        <source>the last batch in %1 is not interrupted; there is nothing to resume</source>
        <translation>die letzte Umbenennung in %1 ist nicht unterbrochen; es gibt nichts fortzusetzen</translation>
    </message>
    <message>
        <source>the entries of the last batch in %1 cannot be recognised: its file system was mounted again since the batch, and it numbers its entries anew at each mount; nothing was moved (rename them by hand, and move the journal %2 away)</source>
        <translation>die Einträge der letzten Umbenennung in %1 sind nicht wiederzuerkennen: ihr Dateisystem wurde seitdem neu eingehängt und nummeriert seine Einträge bei jedem Einhängen neu; nichts wurde umbenannt (benennen Sie sie von Hand um, und verschieben Sie das Protokoll %2)</translation>
    </message>
    <message numerus="yes">
        <source>the batch stays open: %n entries are under a hidden name (%1); free the name it should have and run &quot;vuvavir resume %2&quot;, or run &quot;vuvavir undo %2&quot;</source>
        <extracomment>%1 is the first hidden name (with &quot;, …&quot; after it when there are more), %2 the folder.</extracomment>
        <translation>
            <numerusform>die Umbenennung bleibt offen: %n Eintrag steht unter einem versteckten Namen (%1); machen Sie den Namen frei, den er haben soll, und führen Sie »vuvavir resume %2« aus, oder führen Sie »vuvavir undo %2« aus</numerusform>
            <numerusform>die Umbenennung bleibt offen: %n Einträge stehen unter einem versteckten Namen (%1); machen Sie die Namen frei, die sie haben sollen, und führen Sie »vuvavir resume %2« aus, oder führen Sie »vuvavir undo %2« aus</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vuvavir::DetailsDialog</name>
    <message>
        <source>&amp;Copy All</source>
        <translation>Alles &amp;kopieren</translation>
    </message>
</context>
<context>
    <name>vuvavir::Journal</name>
    <message>
        <source>the state folder %1 cannot be made (%2); make it a folder of your own, or set XDG_STATE_HOME</source>
        <translation>der Zustandsordner %1 kann nicht angelegt werden (%2); legen Sie ihn als eigenen Ordner an, oder setzen Sie XDG_STATE_HOME</translation>
    </message>
    <message>
        <source>the state folder %1 cannot be used: %2</source>
        <translation>der Zustandsordner %1 ist nicht verwendbar: %2</translation>
    </message>
    <message>
        <source>it is a link (make it a folder of its own, or set XDG_STATE_HOME)</source>
        <translation>er ist ein Link (machen Sie ihn zu einem eigenen Ordner, oder setzen Sie XDG_STATE_HOME)</translation>
    </message>
    <message>
        <source>it is not a folder (move the file away, or set XDG_STATE_HOME)</source>
        <translation>er ist kein Ordner (verschieben Sie die Datei, oder setzen Sie XDG_STATE_HOME)</translation>
    </message>
    <message>
        <source>it belongs to another user (make it a folder of your own, or set XDG_STATE_HOME)</source>
        <translation>er gehört einem anderen Benutzer (legen Sie einen eigenen Ordner an, oder setzen Sie XDG_STATE_HOME)</translation>
    </message>
    <message>
        <source>others can write to it (chmod 700 it)</source>
        <translation>andere können in ihn schreiben (chmod 700)</translation>
    </message>
    <message>
        <source>it is a link</source>
        <translation>ein Link</translation>
    </message>
    <message>
        <source>it cannot be examined</source>
        <translation>nicht zu untersuchen</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>it is too large to be a journal</source>
        <translation>zu groß für ein Protokoll</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>beim Lesen kürzer geworden</translation>
    </message>
    <message>
        <source>it is damaged at line %1 (%2)</source>
        <extracomment>%2 says what is damaged (&quot;the batch line&quot;).</extracomment>
        <translation>beschädigt in Zeile %1 (%2)</translation>
    </message>
    <message>
        <source>not a journal of this program</source>
        <translation>kein Protokoll dieses Programms</translation>
    </message>
    <message>
        <source>the batch line</source>
        <translation>die Zeile der Umbenennung</translation>
    </message>
    <message>
        <source>the folder line</source>
        <translation>die Zeile des Ordners</translation>
    </message>
    <message>
        <source>the folder&apos;s path</source>
        <translation>der Pfad des Ordners</translation>
    </message>
    <message>
        <source>the mount line</source>
        <translation>die Zeile des Einhängepunkts</translation>
    </message>
    <message>
        <source>the created line</source>
        <translation>die Zeile der Erstellung</translation>
    </message>
    <message>
        <source>the options line</source>
        <translation>die Zeile der Optionen</translation>
    </message>
    <message>
        <source>the steps line</source>
        <translation>die Zeile der Schritte</translation>
    </message>
    <message>
        <source>the journal ends within its moves</source>
        <translation>das Protokoll endet mitten in seinen Umbenennungen</translation>
    </message>
    <message>
        <source>its checksum does not match</source>
        <translation>seine Prüfsumme stimmt nicht</translation>
    </message>
    <message>
        <source>not a move</source>
        <translation>keine Umbenennung</translation>
    </message>
    <message>
        <source>the inode of a move</source>
        <translation>die Inode einer Umbenennung</translation>
    </message>
    <message>
        <source>a name that is not one entry of the folder</source>
        <translation>ein Name, der kein einzelner Eintrag des Ordners ist</translation>
    </message>
    <message>
        <source>no begin line after the moves</source>
        <translation>keine Anfangszeile nach den Umbenennungen</translation>
    </message>
    <message>
        <source>a second begin line</source>
        <translation>eine zweite Anfangszeile</translation>
    </message>
    <message>
        <source>an identity line</source>
        <translation>eine Identitätszeile</translation>
    </message>
    <message>
        <source>a claim line</source>
        <translation>eine Reservierungszeile</translation>
    </message>
    <message>
        <source>a line of no known kind</source>
        <translation>eine Zeile unbekannter Art</translation>
    </message>
    <message>
        <source>it is not a journal of this program</source>
        <translation>kein Protokoll dieses Programms</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>nicht lesbar</translation>
    </message>
    <message>
        <source>it is damaged near its end (a checksum does not match)</source>
        <translation>beschädigt nahe dem Ende (eine Prüfsumme stimmt nicht)</translation>
    </message>
    <message>
        <source>it is damaged (a line is far too long)</source>
        <translation>beschädigt (eine Zeile ist viel zu lang)</translation>
    </message>
    <message>
        <source>it has no marker of its state</source>
        <translation>ohne Markierung seines Zustands</translation>
    </message>
    <message>
        <source>it keeps being replaced</source>
        <translation>wird ständig ersetzt</translation>
    </message>
    <message>
        <source>there is no state folder: neither XDG_STATE_HOME nor HOME is set to an absolute path (set one of them)</source>
        <translation>es gibt keinen Zustandsordner: weder XDG_STATE_HOME noch HOME ist ein absoluter Pfad (setzen Sie eine der beiden Variablen)</translation>
    </message>
    <message>
        <source>the lock file %1 cannot be used: %2</source>
        <translation>die Sperrdatei %1 ist nicht verwendbar: %2</translation>
    </message>
    <message>
        <source>it belongs to another folder</source>
        <translation>es gehört zu einem anderen Ordner</translation>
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
    <message>
        <source>Only entries &amp;matching:</source>
        <translation>Nur &amp;passende Einträge:</translation>
    </message>
    <message>
        <source>all, or patterns such as *.jpg</source>
        <translation>alle, oder Muster wie *.jpg</translation>
    </message>
    <message>
        <source>Shell patterns, separated by spaces: only the entries whose names match one are renamed; the others keep their names</source>
        <translation>Shell-Muster, durch Leerzeichen getrennt: nur die Einträge, deren Name zu einem passt, werden umbenannt; die anderen behalten ihre Namen</translation>
    </message>
    <message>
        <source>&amp;Keep extensions</source>
        <translation>&amp;Endungen behalten</translation>
    </message>
    <message>
        <source>Give each new name the entry&apos;s own extension (photo.JPG stays a .JPG)</source>
        <translation>Jedem neuen Namen die Endung seines Eintrags geben (foto.JPG bleibt eine .JPG)</translation>
    </message>
    <message>
        <source>Carry out c&amp;hains and swaps</source>
        <translation>&amp;Ketten und Tausche ausführen</translation>
    </message>
    <message>
        <source>Rename in a working order, through temporary names where needed, so that a new name held by another entry of the batch is taken</source>
        <translation>In einer Reihenfolge umbenennen, die aufgeht, wo nötig über vorläufige Namen, sodass auch ein neuer Name vergeben wird, den ein anderer Eintrag der Umbenennung trägt</translation>
    </message>
    <message>
        <source>&amp;Start from the Entries</source>
        <translation>Von den Einträgen &amp;ausgehen</translation>
    </message>
    <message>
        <source>Take the entries&apos; own names as the new names, to edit them here (F2 or typing on a line; Ctrl+Z undoes an edit)</source>
        <translation>Die Namen der Einträge als neue Namen nehmen, um sie hier zu bearbeiten (F2 oder Tippen auf einer Zeile; Strg+Z macht eine Änderung rückgängig)</translation>
    </message>
    <message>
        <source>Sa&amp;ve Names…</source>
        <translation>Namen spei&amp;chern…</translation>
    </message>
    <message>
        <source>Save the edited names as a names file</source>
        <translation>Die bearbeiteten Namen als Namensdatei speichern</translation>
    </message>
    <message>
        <source>Vuvavir — Edited Names (Not Saved)</source>
        <translation>Vuvavir — Bearbeitete Namen (nicht gespeichert)</translation>
    </message>
    <message>
        <source>Save the Names</source>
        <translation>Namen speichern</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save the Edited Names?</source>
        <translation>Bearbeitete Namen speichern?</translation>
    </message>
    <message>
        <source>The names edited in the preview are not saved. Save them as a names file before closing?</source>
        <translation>Die in der Vorschau bearbeiteten Namen sind nicht gespeichert. Vor dem Schließen als Namensdatei speichern?</translation>
    </message>
    <message>
        <source>Drop a UTF-8 text file here, or choose one: one new name per line, or a .csv or .tsv file of old and new names.</source>
        <translation>Legen Sie hier eine UTF-8-Textdatei ab, oder wählen Sie eine: ein neuer Name pro Zeile, oder eine .csv- oder .tsv-Datei mit alten und neuen Namen.</translation>
    </message>
    <message>
        <source>As file managers sort them</source>
        <translation>Wie Dateimanager sie sortieren</translation>
    </message>
    <message>
        <source>By date modified (oldest first)</source>
        <translation>Nach Änderungsdatum (älteste zuerst)</translation>
    </message>
    <message>
        <source>By size (smallest first)</source>
        <translation>Nach Größe (kleinste zuerst)</translation>
    </message>
    <message>
        <source>Rev&amp;erse</source>
        <translation>&amp;Umgekehrt</translation>
    </message>
    <message>
        <source>Take the entries in the reverse of that order</source>
        <translation>Die Einträge in umgekehrter Reihenfolge nehmen</translation>
    </message>
    <message>
        <source>The names edited in the preview are not saved, and the names file chosen replaces them. Save them as a names file first?</source>
        <translation>Die in der Vorschau bearbeiteten Namen sind nicht gespeichert, und die gewählte Namensdatei ersetzt sie. Zuerst als Namensdatei speichern?</translation>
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
        <source>Names files (*.txt *.csv *.tsv);;All files (*)</source>
        <translation>Namensdateien (*.txt *.csv *.tsv);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>vuvavir::PlanModel</name>
    <message>
        <source>Not renamed: %1</source>
        <translation>Nicht umbenannt: %1</translation>
    </message>
    <message>
        <source>Edited, not saved</source>
        <translation>Bearbeitet, nicht gespeichert</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Neuer Name</translation>
    </message>
</context>
<context>
    <name>vuvavir::Planning</name>
    <message>
        <source>the new name is held by an entry that this batch renames later (a chain or a swap)</source>
        <translation>der neue Name gehört einem Eintrag, den diese Umbenennung erst später umbenennt (eine Kette oder ein Tausch)</translation>
    </message>
    <message>
        <source>the new name is taken by an entry outside the batch</source>
        <translation>der neue Name gehört schon einem Eintrag außerhalb der Umbenennung</translation>
    </message>
    <message>
        <source>the new name is taken by an earlier pair of this batch</source>
        <translation>der neue Name wird schon von einem früheren Paar dieser Umbenennung vergeben</translation>
    </message>
    <message>
        <source>the new name is held by an entry of this batch that keeps its name</source>
        <translation>der neue Name gehört einem Eintrag dieser Umbenennung, der seinen Namen behält</translation>
    </message>
    <message>
        <source>the folder has no entry of this name</source>
        <translation>der Ordner hat keinen Eintrag dieses Namens</translation>
    </message>
    <message>
        <source>the entry of this name takes no part (it is hidden or not chosen)</source>
        <translation>der Eintrag dieses Namens nimmt nicht teil (er ist versteckt oder nicht gewählt)</translation>
    </message>
    <message>
        <source>the old name is named more than once</source>
        <translation>der alte Name wird mehr als einmal genannt</translation>
    </message>
    <message numerus="yes">
        <source>Directory has %n files but file lists %1.</source>
        <extracomment>The English text is fixed as it stands, &quot;1 files&quot; and &quot;1 names&quot; too; %1 is &quot;%n names&quot;.</extracomment>
        <translation>
            <numerusform>Der Ordner hat %n Datei, aber die Namensdatei nennt %1.</numerusform>
            <numerusform>Der Ordner hat %n Dateien, aber die Namensdatei nennt %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <comment>in the fixed count-mismatch text</comment>
        <translation>
            <numerusform>%n Namen</numerusform>
            <numerusform>%n Namen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vuvavir::PreviewView</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>Not used: %1.</source>
        <translation>Nicht verwendet: %1.</translation>
    </message>
    <message>
        <source>“%1” will not be renamed: %2.</source>
        <translation>„%1“ wird nicht umbenannt: %2.</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>New name of %1</source>
        <translation>Neuer Name von %1</translation>
    </message>
</context>
<context>
    <name>vuvavir::RenameEngine</name>
    <message>
        <source>the new name is empty</source>
        <translation>der neue Name ist leer</translation>
    </message>
    <message>
        <source>the new name is . or ..</source>
        <translation>der neue Name ist . oder ..</translation>
    </message>
    <message>
        <source>the new name contains a slash</source>
        <translation>der neue Name enthält einen Schrägstrich</translation>
    </message>
    <message>
        <source>the new name contains a NUL character</source>
        <translation>der neue Name enthält ein NUL-Zeichen</translation>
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
<context>
    <name>vuvavir::WindowPresenter</name>
    <message numerus="yes">
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln Eintrag</numerusform>
            <numerusform>%Ln Einträge</numerusform>
        </translation>
    </message>
    <message>
        <source>The last batch in this folder did not finish. Resume it, or undo it to put the old names back.</source>
        <translation>Die letzte Umbenennung in diesem Ordner wurde nicht abgeschlossen. Setzen Sie sie fort, oder machen Sie sie rückgängig, um die alten Namen wiederherzustellen.</translation>
    </message>
    <message>
        <source>The last batch in this folder did not finish: %1 of %2 will be renamed by Resume. Resume it, or undo it to put the old names back.</source>
        <translation>Die letzte Umbenennung in diesem Ordner wurde nicht abgeschlossen: Fortsetzen benennt %1 von %2 um. Setzen Sie sie fort, oder machen Sie sie rückgängig, um die alten Namen wiederherzustellen.</translation>
    </message>
    <message>
        <source>Another batch is renaming entries in this folder right now.</source>
        <translation>In diesem Ordner läuft gerade eine andere Umbenennung.</translation>
    </message>
    <message numerus="yes">
        <source>%1; %Ln will be skipped (see Details).</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, all the entries of the preview; %Ln counts those to be skipped.</extracomment>
        <translation>
            <numerusform>%1; %Ln wird übersprungen (siehe Details).</numerusform>
            <numerusform>%1; %Ln werden übersprungen (siehe Details).</numerusform>
        </translation>
    </message>
    <message>
        <source>Every entry already has its new name; nothing will be renamed.</source>
        <translation>Jeder Eintrag hat schon seinen neuen Namen; nichts wird umbenannt.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries will be renamed.</source>
        <translation>
            <numerusform>%Ln Eintrag wird umbenannt.</numerusform>
            <numerusform>%Ln Einträge werden umbenannt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries already have their new names.</source>
        <translation>
            <numerusform>%Ln Eintrag hat schon seinen neuen Namen.</numerusform>
            <numerusform>%Ln Einträge haben schon ihre neuen Namen.</numerusform>
        </translation>
    </message>
    <message>
        <source>not renamed</source>
        <translation>nicht umbenannt</translation>
    </message>
    <message>
        <source>Cannot list the folder “%1”.</source>
        <translation>Der Inhalt des Ordners „%1“ kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Could not save the names as “%1”.</source>
        <translation>Die Namen konnten nicht als „%1“ gespeichert werden.</translation>
    </message>
    <message>
        <source>it has its new name already; Undo gives it its old name back</source>
        <translation>er hat schon seinen neuen Namen; Rückgängig gibt ihm seinen alten Namen zurück</translation>
    </message>
    <message>
        <source>it has its old name back already</source>
        <translation>er hat seinen alten Namen schon wieder</translation>
    </message>
    <message>
        <source>it is at neither name; Resume and Undo leave it alone</source>
        <translation>er trägt keinen der beiden Namen; Fortsetzen und Rückgängig lassen ihn, wie er ist</translation>
    </message>
    <message>
        <source>this name has no entry: the folder has %1</source>
        <translation>dieser Name hat keinen Eintrag: der Ordner hat %1</translation>
    </message>
    <message>
        <source>These pairs will not be renamed:</source>
        <translation>Diese Paare werden nicht umbenannt:</translation>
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
        <extracomment>%1 is the count done so far, %Ln all of them.</extracomment>
        <translation>Umbenennen: %1 von %2…</translation>
    </message>
    <message numerus="yes">
        <source>Putting back %1 of %Ln names…</source>
        <translation>
            <numerusform>%1 von %Ln Namen werden zurückgegeben…</numerusform>
            <numerusform>%1 von %Ln Namen werden zurückgegeben…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finishing the last batch: %1 of %Ln names…</source>
        <translation>
            <numerusform>Letzte Umbenennung wird abgeschlossen: %1 von %Ln Namen…</numerusform>
            <numerusform>Letzte Umbenennung wird abgeschlossen: %1 von %Ln Namen…</numerusform>
        </translation>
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
    <message numerus="yes">
        <source>the folder has %1 but the names file lists %Ln names</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, %Ln counts the names.</extracomment>
        <translation>
            <numerusform>der Ordner hat %1, aber die Namensdatei nennt %Ln Namen</numerusform>
            <numerusform>der Ordner hat %1, aber die Namensdatei nennt %Ln Namen</numerusform>
        </translation>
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
    <message numerus="yes">
        <source>Renamed %1; %Ln were skipped.</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, those renamed; %Ln counts the skipped ones.</extracomment>
        <translation>
            <numerusform>%1 umbenannt; %Ln wurde übersprungen.</numerusform>
            <numerusform>%1 umbenannt; %Ln wurden übersprungen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %Ln already had their new names.</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, those renamed; %Ln counts those that had their names.</extracomment>
        <translation>
            <numerusform>%1 umbenannt; %Ln hatte seinen neuen Namen schon.</numerusform>
            <numerusform>%1 umbenannt; %Ln hatten ihre neuen Namen schon.</numerusform>
        </translation>
    </message>
    <message>
        <source>Renamed the one entry.</source>
        <translation>Der eine Eintrag wurde umbenannt.</translation>
    </message>
    <message numerus="yes">
        <source>Renamed all %Ln entries.</source>
        <translation>
            <numerusform>%Ln Eintrag wurde umbenannt.</numerusform>
            <numerusform>Alle %Ln Einträge wurden umbenannt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undid the last batch: %1; %Ln could not be put back.</source>
        <extracomment>%1 is &quot;%Ln entries have their old names again&quot;; %Ln counts those that could not.</extracomment>
        <translation>
            <numerusform>Letzte Umbenennung rückgängig gemacht: %1; %Ln konnte nicht zurückbenannt werden.</numerusform>
            <numerusform>Letzte Umbenennung rückgängig gemacht: %1; %Ln konnten nicht zurückbenannt werden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries have their old names again</source>
        <translation>
            <numerusform>%Ln Eintrag hat wieder seinen alten Namen</numerusform>
            <numerusform>%Ln Einträge haben wieder ihre alten Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undid the last batch: %Ln entries have their old names again.</source>
        <translation>
            <numerusform>Letzte Umbenennung rückgängig gemacht: %Ln Eintrag hat wieder seinen alten Namen.</numerusform>
            <numerusform>Letzte Umbenennung rückgängig gemacht: %Ln Einträge haben wieder ihre alten Namen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished the last batch: %1; %Ln were skipped.</source>
        <extracomment>%1 is &quot;%Ln entries have their new names&quot;; %Ln counts the skipped ones.</extracomment>
        <translation>
            <numerusform>Letzte Umbenennung abgeschlossen: %1; %Ln wurde übersprungen.</numerusform>
            <numerusform>Letzte Umbenennung abgeschlossen: %1; %Ln wurden übersprungen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries have their new names</source>
        <translation>
            <numerusform>%Ln Eintrag hat seinen neuen Namen</numerusform>
            <numerusform>%Ln Einträge haben ihre neuen Namen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished the last batch: %Ln entries have their new names.</source>
        <translation>
            <numerusform>Letzte Umbenennung abgeschlossen: %Ln Eintrag hat seinen neuen Namen.</numerusform>
            <numerusform>Letzte Umbenennung abgeschlossen: %Ln Einträge haben ihre neuen Namen.</numerusform>
        </translation>
    </message>
    <message>
        <source>These entries could not get their old names back:</source>
        <translation>Diese Einträge konnten ihre alten Namen nicht zurückerhalten:</translation>
    </message>
    <message>
        <source>These pairs were not renamed:</source>
        <translation>Diese Paare wurden nicht umbenannt:</translation>
    </message>
    <message numerus="yes">
        <source>this entry has no name: the names file lists %Ln names</source>
        <translation>
            <numerusform>dieser Eintrag hat keinen Namen: die Namensdatei nennt %Ln Namen</numerusform>
            <numerusform>dieser Eintrag hat keinen Namen: die Namensdatei nennt %Ln Namen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, but the journal could not record the end of the batch, so it counts as interrupted. Resume it, or undo it to put the old names back.</source>
        <translation>%1, aber das Protokoll konnte das Ende der Umbenennung nicht festhalten, daher gilt sie als unterbrochen. Setzen Sie sie fort, oder machen Sie sie rückgängig, um die alten Namen wiederherzustellen.</translation>
    </message>
    <message numerus="yes">
        <source>Put back %Ln old names</source>
        <translation>
            <numerusform>%Ln alter Name zurückgegeben</numerusform>
            <numerusform>%Ln alte Namen zurückgegeben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Gave %Ln entries their new names</source>
        <translation>
            <numerusform>%Ln Eintrag hat seinen neuen Namen bekommen</numerusform>
            <numerusform>%Ln Einträge haben ihre neuen Namen bekommen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %Ln entries</source>
        <translation>
            <numerusform>%Ln Eintrag umbenannt</numerusform>
            <numerusform>%Ln Einträge umbenannt</numerusform>
        </translation>
    </message>
    <message>
        <source>Could not keep the edited names in a temporary file: %1.</source>
        <translation>Die bearbeiteten Namen konnten nicht in einer temporären Datei aufbewahrt werden: %1.</translation>
    </message>
    <message>
        <source>These lines are what Resume would still do and what Undo would put back: resume or undo the last batch before editing names.</source>
        <translation>Diese Zeilen sind das, was Fortsetzen noch tun und Rückgängig zurücknehmen würde: Setzen Sie die letzte Umbenennung fort oder machen Sie sie rückgängig, bevor Sie Namen bearbeiten.</translation>
    </message>
</context>
</TS>
