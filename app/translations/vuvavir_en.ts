<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>vuvavir::CommandLine</name>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <translation>
            <numerusform>%n name</numerusform>
            <numerusform>%n names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries have no name</source>
        <translation>
            <numerusform>%n entry has no name</numerusform>
            <numerusform>%n entries have no name</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names have no entry</source>
        <translation>
            <numerusform>%n name has no entry</numerusform>
            <numerusform>%n names have no entry</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries cannot stand on a line of a names file; rename them first, nothing was listed</source>
        <translation>
            <numerusform>this entry cannot stand on a line of a names file; rename it first, nothing was listed</numerusform>
            <numerusform>%n entries cannot stand on a line of a names file; rename them first, nothing was listed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries moved</source>
        <translation>
            <numerusform>%n entry moved</numerusform>
            <numerusform>%n entries moved</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries planned</source>
        <translation>
            <numerusform>%n entry planned</numerusform>
            <numerusform>%n entries planned</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n entries would be renamed; %2 would be skipped.</source>
        <extracomment>%n counts the entries of the batch, %1 those that would be renamed, %2 those that would be skipped. In English the text stays &quot;1 of 1 entries&quot;.</extracomment>
        <translation>
            <numerusform>%1 of %n entries would be renamed; %2 would be skipped.</numerusform>
            <numerusform>%1 of %n entries would be renamed; %2 would be skipped.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries have their old names again.</source>
        <translation>
            <numerusform>%n entry has its old name again.</numerusform>
            <numerusform>%n entries have their old names again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the batch stays open: %n entries are under a hidden name (%1); free the name it should have and run &quot;vuvavir resume %2&quot;, or run &quot;vuvavir undo %2&quot;</source>
        <extracomment>%1 is the first hidden name (with &quot;, …&quot; after it when there are more), %2 the folder.</extracomment>
        <translation>
            <numerusform>the batch stays open: %n entry is under a hidden name (%1); free the name it should have and run &quot;vuvavir resume %2&quot;, or run &quot;vuvavir undo %2&quot;</numerusform>
            <numerusform>the batch stays open: %n entries are under a hidden name (%1); free the name it should have and run &quot;vuvavir resume %2&quot;, or run &quot;vuvavir undo %2&quot;</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vuvavir::Planning</name>
    <message numerus="yes">
        <source>Directory has %n files but file lists %1.</source>
        <extracomment>The English text is fixed as it stands, &quot;1 files&quot; and &quot;1 names&quot; too; %1 is &quot;%n names&quot;.</extracomment>
        <translation>
            <numerusform>Directory has %n files but file lists %1.</numerusform>
            <numerusform>Directory has %n files but file lists %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <comment>in the fixed count-mismatch text</comment>
        <translation>
            <numerusform>%n names</numerusform>
            <numerusform>%n names</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vuvavir::WindowPresenter</name>
    <message numerus="yes">
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln entry</numerusform>
            <numerusform>%Ln entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; %Ln will be skipped (see Details).</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, all the entries of the preview; %Ln counts those to be skipped.</extracomment>
        <translation>
            <numerusform>%1; %Ln will be skipped (see Details).</numerusform>
            <numerusform>%1; %Ln will be skipped (see Details).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries will be renamed.</source>
        <translation>
            <numerusform>%Ln entry will be renamed.</numerusform>
            <numerusform>%Ln entries will be renamed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries already have their new names.</source>
        <translation>
            <numerusform>%Ln entry already has its new name.</numerusform>
            <numerusform>%Ln entries already have their new names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Putting back %1 of %Ln names…</source>
        <translation>
            <numerusform>Putting back %1 of %Ln names…</numerusform>
            <numerusform>Putting back %1 of %Ln names…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finishing the last batch: %1 of %Ln names…</source>
        <translation>
            <numerusform>Finishing the last batch: %1 of %Ln names…</numerusform>
            <numerusform>Finishing the last batch: %1 of %Ln names…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the folder has %1 but the names file lists %Ln names</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, %Ln counts the names.</extracomment>
        <translation>
            <numerusform>the folder has %1 but the names file lists %Ln name</numerusform>
            <numerusform>the folder has %1 but the names file lists %Ln names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %Ln were skipped.</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, those renamed; %Ln counts the skipped ones.</extracomment>
        <translation>
            <numerusform>Renamed %1; %Ln was skipped.</numerusform>
            <numerusform>Renamed %1; %Ln were skipped.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %Ln already had their new names.</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, those renamed; %Ln counts those that had their names.</extracomment>
        <translation>
            <numerusform>Renamed %1; %Ln already had their new names.</numerusform>
            <numerusform>Renamed %1; %Ln already had their new names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed all %Ln entries.</source>
        <translation>
            <numerusform>Renamed all %Ln entries.</numerusform>
            <numerusform>Renamed all %Ln entries.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undid the last batch: %1; %Ln could not be put back.</source>
        <extracomment>%1 is &quot;%Ln entries have their old names again&quot;; %Ln counts those that could not.</extracomment>
        <translation>
            <numerusform>Undid the last batch: %1; %Ln could not be put back.</numerusform>
            <numerusform>Undid the last batch: %1; %Ln could not be put back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries have their old names again</source>
        <translation>
            <numerusform>%Ln entry has its old name again</numerusform>
            <numerusform>%Ln entries have their old names again</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undid the last batch: %Ln entries have their old names again.</source>
        <translation>
            <numerusform>Undid the last batch: %Ln entry has its old name again.</numerusform>
            <numerusform>Undid the last batch: %Ln entries have their old names again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished the last batch: %1; %Ln were skipped.</source>
        <extracomment>%1 is &quot;%Ln entries have their new names&quot;; %Ln counts the skipped ones.</extracomment>
        <translation>
            <numerusform>Finished the last batch: %1; %Ln was skipped.</numerusform>
            <numerusform>Finished the last batch: %1; %Ln were skipped.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries have their new names</source>
        <translation>
            <numerusform>%Ln entry has its new name</numerusform>
            <numerusform>%Ln entries have their new names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished the last batch: %Ln entries have their new names.</source>
        <translation>
            <numerusform>Finished the last batch: %Ln entry has its new name.</numerusform>
            <numerusform>Finished the last batch: %Ln entries have their new names.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>this entry has no name: the names file lists %Ln names</source>
        <translation>
            <numerusform>this entry has no name: the names file lists %Ln name</numerusform>
            <numerusform>this entry has no name: the names file lists %Ln names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Put back %Ln old names</source>
        <translation>
            <numerusform>Put back %Ln old name</numerusform>
            <numerusform>Put back %Ln old names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Gave %Ln entries their new names</source>
        <translation>
            <numerusform>Gave %Ln entry its new name</numerusform>
            <numerusform>Gave %Ln entries their new names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %Ln entries</source>
        <translation>
            <numerusform>Renamed %Ln entry</numerusform>
            <numerusform>Renamed %Ln entries</numerusform>
        </translation>
    </message>
</context>
</TS>
