<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>vuvavir::AppDelegate</name>
    <message>
        <source>The last batch in this folder did not finish. Resume it, or undo it to put the old names back.</source>
        <translation>Le dernier lot de ce dossier n’a pas été terminé. Reprenez-le, ou défaites-le pour rendre aux entrées leurs anciens noms.</translation>
    </message>
    <message>
        <source>Another batch is renaming entries in this folder right now.</source>
        <translation>Un autre lot renomme en ce moment des entrées de ce dossier.</translation>
    </message>
    <message>
        <source>%1; %2 will be skipped (hover for why).</source>
        <translation>%1&#xa0;; %2 seront ignorées (survolez-les pour savoir pourquoi).</translation>
    </message>
    <message>
        <source>Every entry already has its new name; nothing will be renamed.</source>
        <translation>Chaque entrée porte déjà son nouveau nom&#xa0;; rien ne sera renommé.</translation>
    </message>
    <message>
        <source>not renamed</source>
        <translation>non renommée</translation>
    </message>
    <message>
        <source>Choose a folder and a names file first.</source>
        <translation>Choisissez d’abord un dossier et un fichier de noms.</translation>
    </message>
    <message>
        <source>Check the preview, then continue again.</source>
        <translation>Vérifiez l’aperçu, puis continuez à nouveau.</translation>
    </message>
    <message>
        <source>Putting the old names back</source>
        <translation>Rétablissement des anciens noms</translation>
    </message>
    <message>
        <source>Finishing the last batch</source>
        <translation>Achèvement du dernier lot</translation>
    </message>
    <message>
        <source>Renaming entries</source>
        <translation>Renommage des entrées</translation>
    </message>
    <message>
        <source>Renaming %1 of %2…</source>
        <translation>Renommage de %1 sur %2…</translation>
    </message>
    <message>
        <source>Could not undo: %1.</source>
        <translation>Impossible de défaire&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Could not resume: %1.</source>
        <translation>Impossible de reprendre&#xa0;: %1.</translation>
    </message>
    <message>
        <source>the folder or the names file changed since the preview. Check the new preview and continue again</source>
        <translation>le dossier ou le fichier de noms a changé depuis l’aperçu. Vérifiez le nouvel aperçu et continuez à nouveau</translation>
    </message>
    <message>
        <source>the folder has %1 but the names file lists %2</source>
        <translation>le dossier contient %1 mais le fichier de noms liste %2</translation>
    </message>
    <message>
        <source>the last batch in this folder did not finish. Resume it, or undo it to put the old names back</source>
        <translation>le dernier lot de ce dossier n’a pas été terminé. Reprenez-le, ou défaites-le pour rendre aux entrées leurs anciens noms</translation>
    </message>
    <message>
        <source>another batch is renaming entries in this folder right now</source>
        <translation>un autre lot renomme en ce moment des entrées de ce dossier</translation>
    </message>
    <message>
        <source>Nothing was renamed: %1.</source>
        <translation>Rien n’a été renommé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Renamed %1; %2 skipped.</source>
        <translation>Renommées&#xa0;: %1&#xa0;; ignorées&#xa0;: %2.</translation>
    </message>
    <message>
        <source>Renamed %1; %2 already had their new names.</source>
        <translation>Renommées&#xa0;: %1&#xa0;; %2 portaient déjà leur nouveau nom.</translation>
    </message>
    <message>
        <source>Renamed the one entry.</source>
        <translation>L’unique entrée a été renommée.</translation>
    </message>
    <message>
        <source>Renamed all %1.</source>
        <translation>Les %1 ont toutes été renommées.</translation>
    </message>
    <message>
        <source>Undid the last batch: %1.</source>
        <translation>Dernier lot défait&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Finished the last batch: %1.</source>
        <translation>Dernier lot terminé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>These entries could not get their old names back:</source>
        <translation>Ces entrées n’ont pas pu retrouver leur ancien nom&#xa0;:</translation>
    </message>
    <message>
        <source>These pairs were not renamed:</source>
        <translation>Ces paires n’ont pas été renommées&#xa0;:</translation>
    </message>
    <message>
        <source>Skipped Pairs</source>
        <translation>Paires ignorées</translation>
    </message>
    <message>
        <source>Skipped pairs</source>
        <translation>Paires ignorées</translation>
    </message>
    <message>
        <source>&amp;Copy All</source>
        <translation>Tout &amp;copier</translation>
    </message>
</context>
<context>
    <name>vuvavir::MainWindow</name>
    <message>
        <source>No folder chosen</source>
        <translation>Aucun dossier choisi</translation>
    </message>
    <message>
        <source>No names file chosen</source>
        <translation>Aucun fichier de noms choisi</translation>
    </message>
    <message>
        <source>&amp;Folder to rename</source>
        <translation>&amp;Dossier à renommer</translation>
    </message>
    <message>
        <source>Drop a folder here, or choose one. Its visible entries are renamed in name order.</source>
        <translation>Déposez un dossier ici, ou choisissez-en un. Ses entrées visibles sont renommées dans l’ordre de leurs noms.</translation>
    </message>
    <message>
        <source>&amp;Names file</source>
        <translation>Fichier de &amp;noms</translation>
    </message>
    <message>
        <source>Drop a UTF-8 text file here, or choose one: one new name per line.</source>
        <translation>Déposez un fichier texte UTF-8 ici, ou choisissez-en un&#xa0;: un nouveau nom par ligne.</translation>
    </message>
    <message>
        <source>&amp;Order entries:</source>
        <translation>&amp;Ordre des entrées&#xa0;:</translation>
    </message>
    <message>
        <source>Numerically (name2 before name10)</source>
        <translation>Numérique (name2 avant name10)</translation>
    </message>
    <message>
        <source>Literally (name10 before name2)</source>
        <translation>Littéral (name10 avant name2)</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Aperçu</translation>
    </message>
    <message>
        <source>Choose a folder and a names file to see each entry&apos;s new name here.</source>
        <translation>Choisissez un dossier et un fichier de noms pour voir ici le nouveau nom de chaque entrée.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Rename the entries as the preview shows (Return)</source>
        <translation>Renommer les entrées comme le montre l’aperçu (Entrée)</translation>
    </message>
    <message>
        <source>Quit without renaming (Escape)</source>
        <translation>Quitter sans renommer (Échap)</translation>
    </message>
</context>
<context>
    <name>vuvavir::PathControl</name>
    <message>
        <source>Choose…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Choose folder</source>
        <translation>Choisir le dossier</translation>
    </message>
    <message>
        <source>Choose names file</source>
        <translation>Choisir le fichier de noms</translation>
    </message>
    <message>
        <source>Choose the Folder to Rename</source>
        <translation>Choisir le dossier à renommer</translation>
    </message>
    <message>
        <source>Choose the Names File</source>
        <translation>Choisir le fichier de noms</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Fichiers texte (*.txt);;Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>vuvavir::PreviewView</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Not renamed: %1</source>
        <translation>Non renommée&#xa0;: %1</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
</context>
<context>
    <name>vuvavir::StatusLine</name>
    <message>
        <source>&amp;Details…</source>
        <translation>Dé&amp;tails…</translation>
    </message>
    <message>
        <source>&amp;Resume</source>
        <translation>&amp;Reprendre</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>Dé&amp;faire</translation>
    </message>
    <message>
        <source>List the pairs that were skipped, and why</source>
        <translation>Lister les paires ignorées, et pourquoi</translation>
    </message>
    <message>
        <source>Finish the folder&apos;s interrupted batch</source>
        <translation>Terminer le lot interrompu du dossier</translation>
    </message>
    <message>
        <source>Give the entries of the folder&apos;s last batch their old names back (Ctrl+Z)</source>
        <translation>Rendre aux entrées du dernier lot du dossier leurs anciens noms (Ctrl+Z)</translation>
    </message>
</context>
</TS>
