<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>vuvavir::AppDelegate</name>
    <message>
        <source>Skipped Pairs</source>
        <translation>Paires ignorées</translation>
    </message>
</context>
<context>
    <name>vuvavir::Batch</name>
    <message>
        <source>the name is taken by another entry</source>
        <translation>le nom est pris par une autre entrée</translation>
    </message>
    <message>
        <source>the entry keeps its name</source>
        <translation>l’entrée garde son nom</translation>
    </message>
    <message>
        <source>the entry is left under the hidden name %1 until its name is free</source>
        <translation>l’entrée reste sous le nom caché %1 jusqu’à ce que son nom soit libre</translation>
    </message>
    <message>
        <source>the entry is now named %1</source>
        <translation>l’entrée s’appelle maintenant %1</translation>
    </message>
    <message>
        <source>another entry that was made after the batch has the entry&apos;s inode number; it was left alone</source>
        <translation>une autre entrée, créée après le lot, a le numéro d’inode de l’entrée&#xa0;; elle a été laissée telle quelle</translation>
    </message>
    <message>
        <source>the entry is no longer in the folder under a name of this batch</source>
        <translation>l’entrée n’est plus dans le dossier sous un nom de ce lot</translation>
    </message>
    <message>
        <source>the entry is now named %1, and its old name is taken by another entry</source>
        <translation>l’entrée s’appelle maintenant %1, et son ancien nom est pris par une autre entrée</translation>
    </message>
    <message>
        <source>another entry had taken the place of the listed one; it was moved back</source>
        <translation>une autre entrée avait pris la place de celle de la liste&#xa0;; elle a été remise en place</translation>
    </message>
    <message>
        <source>another entry had taken the place of the listed one and was renamed; it could not be moved back</source>
        <translation>une autre entrée avait pris la place de celle de la liste et a été renommée&#xa0;; elle n’a pas pu être remise en place</translation>
    </message>
    <message>
        <source>left under the hidden name %1; free the new name and run resume, or run undo</source>
        <translation>laissée sous le nom caché %1&#xa0;; libérez le nouveau nom et lancez resume, ou lancez undo</translation>
    </message>
</context>
<context>
    <name>vuvavir::CommandLine</name>
    <message>
        <source>Try &apos;vuvavir --help&apos;.</source>
        <translation>Essayez «&#xa0;vuvavir --help&#xa0;».</translation>
    </message>
    <message>
        <source>%1; --reorder carries it out</source>
        <translation>%1&#xa0;; --reorder l’effectue</translation>
    </message>
    <message>
        <source>the folder %1 has %2 and %3 lists %4; %5</source>
        <extracomment>%1 is the folder&apos;s path, %2 &quot;%n entries&quot;, %3 the names file (&quot;the names file PATH&quot; or &quot;standard input&quot;), %4 &quot;%n names&quot;, %5 &quot;%n entries have no name&quot; or &quot;%n names have no entry&quot;.</extracomment>
        <translation>le dossier %1 contient %2 et %3 liste %4&#xa0;; %5</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entrée</numerusform>
            <numerusform>%n entrées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <translation>
            <numerusform>%n nom</numerusform>
            <numerusform>%n noms</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries have no name</source>
        <translation>
            <numerusform>%n entrée n’a pas de nom</numerusform>
            <numerusform>%n entrées n’ont pas de nom</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names have no entry</source>
        <translation>
            <numerusform>%n nom n’a pas d’entrée</numerusform>
            <numerusform>%n noms n’ont pas d’entrée</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, the last %2:</source>
        <translation>%1, %2 en fin de liste&#xa0;:</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1&#xa0;:</translation>
    </message>
    <message>
        <source>  entry %1: </source>
        <translation>  entrée %1&#xa0;: </translation>
    </message>
    <message>
        <source>  name %1: </source>
        <translation>  nom %1&#xa0;: </translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>l’entrée standard</translation>
    </message>
    <message>
        <source>the names file %1</source>
        <translation>le fichier de noms %1</translation>
    </message>
    <message>
        <source>%1 Nothing was renamed.</source>
        <translation>%1 Rien n’a été renommé.</translation>
    </message>
    <message>
        <source>%1; nothing was renamed</source>
        <translation>%1&#xa0;; rien n’a été renommé</translation>
    </message>
    <message>
        <source>%1 Apply would rename nothing.</source>
        <translation>%1 «&#xa0;apply&#xa0;» ne renommerait rien.</translation>
    </message>
    <message>
        <source>%1; apply would rename nothing</source>
        <translation>%1&#xa0;; «&#xa0;apply&#xa0;» ne renommerait rien</translation>
    </message>
    <message>
        <source>is not UTF-8, which a names file must be</source>
        <translation>n’est pas en UTF-8, ce que doit être un fichier de noms</translation>
    </message>
    <message>
        <source>holds a line break</source>
        <translation>contient un saut de ligne</translation>
    </message>
    <message>
        <source>begins with what a names file loses at its start (white space or a byte-order mark)</source>
        <translation>commence par ce qu’un fichier de noms perd à son début (des blancs ou une marque d’ordre des octets)</translation>
    </message>
    <message>
        <source>ends with white space, which a names file loses at its end</source>
        <translation>finit par des blancs, qu’un fichier de noms perd à sa fin</translation>
    </message>
    <message>
        <source>cannot open the folder %1: %2</source>
        <translation>impossible d’ouvrir le dossier %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot list the folder %1: %2</source>
        <translation>impossible de lister le dossier %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the name %1 %2</source>
        <extracomment>%1 is a name, %2 what is wrong with it (&quot;holds a line break&quot;).</extracomment>
        <translation>le nom %1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entries cannot stand on a line of a names file; rename them first, nothing was listed</source>
        <translation>
            <numerusform>cette entrée ne peut pas tenir sur une ligne d’un fichier de noms&#xa0;; renommez-la d’abord, rien n’a été listé</numerusform>
            <numerusform>%n entrées ne peuvent pas tenir sur une ligne d’un fichier de noms&#xa0;; renommez-les d’abord, rien n’a été listé</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot read the journal %1: %2</source>
        <translation>impossible de lire le journal %1&#xa0;: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entries moved</source>
        <translation>
            <numerusform>%n entrée renommée</numerusform>
            <numerusform>%n entrées renommées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries planned</source>
        <translation>
            <numerusform>%n entrée prévue</numerusform>
            <numerusform>%n entrées prévues</numerusform>
        </translation>
    </message>
    <message>
        <source>finished</source>
        <extracomment>The state of a batch in the history.</extracomment>
        <translation>terminé</translation>
    </message>
    <message>
        <source>undone</source>
        <translation>défait</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>interrompu</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n entries would be renamed; %2 would be skipped.</source>
        <extracomment>%n counts the entries of the batch, %1 those that would be renamed, %2 those that would be skipped. In English the text stays &quot;1 of 1 entries&quot;.</extracomment>
        <translation>
            <numerusform>À renommer&#xa0;: %1 sur %n entrée&#xa0;; à ignorer&#xa0;: %2.</numerusform>
            <numerusform>À renommer&#xa0;: %1 sur %n entrées&#xa0;; à ignorer&#xa0;: %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries have their old names again.</source>
        <translation>
            <numerusform>%n entrée a retrouvé son ancien nom.</numerusform>
            <numerusform>%n entrées ont retrouvé leur ancien nom.</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot write the output: %1</source>
        <translation>impossible d’écrire la sortie&#xa0;: %1</translation>
    </message>
    <message>
        <source>unknown order %1 (numeric, literal, locale, modified or size)</source>
        <translation>ordre inconnu %1 (numeric, literal, locale, modified ou size)</translation>
    </message>
    <message>
        <source>--pairs takes one FILE</source>
        <translation>--pairs ne prend qu’un fichier (FILE)</translation>
    </message>
    <message>
        <source>--only needs a PATTERN</source>
        <translation>--only demande un motif (PATTERN)</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 demande une valeur</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>option inconnue %1</translation>
    </message>
    <message>
        <source>a command is needed</source>
        <translation>il manque une commande</translation>
    </message>
    <message>
        <source>open takes at most a FOLDER and a NAMES file</source>
        <translation>open prend au plus un dossier (FOLDER) et un fichier de noms (NAMES)</translation>
    </message>
    <message>
        <source>open takes one FOLDER and one NAMES file</source>
        <translation>open ne prend qu’un dossier (FOLDER) et un fichier de noms (NAMES)</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>commande inconnue %1</translation>
    </message>
    <message>
        <source>%1 does not apply to %2</source>
        <translation>%1 ne s’applique pas à %2</translation>
    </message>
    <message>
        <source>expected a FOLDER and a NAMES file after %1</source>
        <translation>un dossier (FOLDER) et un fichier de noms (NAMES) sont attendus après %1</translation>
    </message>
    <message>
        <source>expected a FOLDER after %1</source>
        <translation>un dossier (FOLDER) est attendu après %1</translation>
    </message>
    <message>
        <source>on standard input</source>
        <extracomment>Stands for the path of the names file in &quot;the names file %1&quot;.</extracomment>
        <translation>sur l’entrée standard</translation>
    </message>
    <message>
        <source>cannot read the names file %1: %2</source>
        <translation>impossible de lire le fichier de noms %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the names file %1 is not UTF-8 text (line %2)</source>
        <translation>le fichier de noms %1 n’est pas du texte UTF-8 (ligne %2)</translation>
    </message>
    <message>
        <source>the names file %1 is larger than %2 MiB</source>
        <translation>le fichier de noms %1 dépasse %2 Mio</translation>
    </message>
    <message>
        <source>the last batch in %1 did not finish; run &quot;vuvavir resume %1&quot; to finish it or &quot;vuvavir undo %1&quot; to put the old names back</source>
        <translation>le dernier lot de %1 n’a pas été terminé&#xa0;; «&#xa0;vuvavir resume %1&#xa0;» le termine, «&#xa0;vuvavir undo %1&#xa0;» rétablit les anciens noms</translation>
    </message>
    <message>
        <source> (an entry of it is under the hidden name %1)</source>
        <translation> (une de ses entrées porte le nom caché %1)</translation>
    </message>
    <message>
        <source>another batch is renaming entries in %1 right now</source>
        <translation>un autre lot renomme en ce moment des entrées de %1</translation>
    </message>
    <message>
        <source>cannot write the journal of the batch in the state folder %1: %2</source>
        <translation>impossible d’écrire le journal du lot dans le dossier d’état %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>cannot read the journal %1 of the last batch in %2 (%3; move it away to go on)</source>
        <translation>impossible de lire le journal %1 du dernier lot de %2 (%3&#xa0;; déplacez-le pour continuer)</translation>
    </message>
    <message>
        <source>cannot use the journal %1 of the last batch in %2: %3; move it out of the state folder (apply works again after that, but that batch can no longer be resumed or undone)</source>
        <translation>impossible d’utiliser le journal %1 du dernier lot de %2&#xa0;: %3&#xa0;; sortez-le du dossier d’état (apply refonctionne ensuite, mais ce lot ne peut plus être repris ni défait)</translation>
    </message>
    <message>
        <source>it belongs to another folder</source>
        <translation>il appartient à un autre dossier</translation>
    </message>
    <message>
        <source>cannot write to the journal %1 (%2); nothing was moved</source>
        <translation>impossible d’écrire dans le journal %1 (%2)&#xa0;; rien n’a été déplacé</translation>
    </message>
    <message>
        <source>cannot record the resume in the journal %1 (%2); nothing was moved</source>
        <translation>impossible de noter la reprise dans le journal %1 (%2)&#xa0;; rien n’a été déplacé</translation>
    </message>
    <message>
        <source>cannot record the undo in the journal %1 (%2); nothing was moved</source>
        <translation>impossible de noter l’annulation dans le journal %1 (%2)&#xa0;; rien n’a été déplacé</translation>
    </message>
    <message>
        <source>the batch was carried out, but the journal %1 could not record its end (%2): the batch counts as interrupted; once the journal can be written, run &quot;vuvavir resume %3&quot; to finish it or &quot;vuvavir undo %3&quot; to put the old names back</source>
        <translation>le lot a été effectué, mais le journal %1 n’a pas pu en noter la fin (%2)&#xa0;: le lot compte comme interrompu&#xa0;; dès que le journal peut être écrit, «&#xa0;vuvavir resume %3&#xa0;» le termine, «&#xa0;vuvavir undo %3&#xa0;» rétablit les anciens noms</translation>
    </message>
    <message>
        <source>the resume was carried out, but the journal %1 could not record its end (%2); run &quot;vuvavir resume %3&quot; again once it can be written</source>
        <translation>la reprise a été effectuée, mais le journal %1 n’a pas pu en noter la fin (%2)&#xa0;; relancez «&#xa0;vuvavir resume %3&#xa0;» dès qu’il peut être écrit</translation>
    </message>
    <message>
        <source>the undo was carried out, but the journal %1 could not record its end (%2); run &quot;vuvavir undo %3&quot; again once it can be written</source>
        <translation>l’annulation a été effectuée, mais le journal %1 n’a pas pu en noter la fin (%2)&#xa0;; relancez «&#xa0;vuvavir undo %3&#xa0;» dès qu’il peut être écrit</translation>
    </message>
    <message>
        <source>the folder or the names file changed since the preview</source>
        <translation>le dossier ou le fichier de noms a changé depuis l’aperçu</translation>
    </message>
    <message>
        <source>there is no batch of %1 to resume</source>
        <translation>il n’y a aucun lot de %1 à reprendre</translation>
    </message>
    <message>
        <source>there is no batch of %1 to undo</source>
        <translation>il n’y a aucun lot de %1 à défaire</translation>
    </message>
    <message>
        <source>every kept batch of %1 was undone already; there is nothing to undo</source>
        <translation>chaque lot conservé de %1 a déjà été défait&#xa0;; il n’y a rien à défaire</translation>
    </message>
    <message>
        <source>the last batch in %1 is not interrupted; there is nothing to resume</source>
        <translation>le dernier lot de %1 n’est pas interrompu&#xa0;; il n’y a rien à reprendre</translation>
    </message>
    <message>
        <source>the entries of the last batch in %1 cannot be recognised: its file system was mounted again since the batch, and it numbers its entries anew at each mount; nothing was moved (rename them by hand, and move the journal %2 away)</source>
        <translation>les entrées du dernier lot de %1 ne peuvent pas être reconnues&#xa0;: leur système de fichiers a été remonté depuis le lot, et il renumérote ses entrées à chaque montage&#xa0;; rien n’a été déplacé (renommez-les à la main, et déplacez le journal %2)</translation>
    </message>
    <message numerus="yes">
        <source>the batch stays open: %n entries are under a hidden name (%1); free the name it should have and run &quot;vuvavir resume %2&quot;, or run &quot;vuvavir undo %2&quot;</source>
        <extracomment>%1 is the first hidden name (with &quot;, …&quot; after it when there are more), %2 the folder.</extracomment>
        <translation>
            <numerusform>le lot reste ouvert&#xa0;: %n entrée est sous un nom caché (%1)&#xa0;; libérez le nom qu’elle doit porter et lancez «&#xa0;vuvavir resume %2&#xa0;», ou lancez «&#xa0;vuvavir undo %2&#xa0;»</numerusform>
            <numerusform>le lot reste ouvert&#xa0;: %n entrées sont sous un nom caché (%1)&#xa0;; libérez les noms qu’elles doivent porter et lancez «&#xa0;vuvavir resume %2&#xa0;», ou lancez «&#xa0;vuvavir undo %2&#xa0;»</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vuvavir::DetailsDialog</name>
    <message>
        <source>&amp;Copy All</source>
        <translation>Tout &amp;copier</translation>
    </message>
</context>
<context>
    <name>vuvavir::Journal</name>
    <message>
        <source>the state folder %1 cannot be made (%2); make it a folder of your own, or set XDG_STATE_HOME</source>
        <translation>impossible de créer le dossier d’état %1 (%2)&#xa0;; créez-le comme dossier à vous, ou définissez XDG_STATE_HOME</translation>
    </message>
    <message>
        <source>the state folder %1 cannot be used: %2</source>
        <translation>le dossier d’état %1 est inutilisable&#xa0;: %2</translation>
    </message>
    <message>
        <source>it is a link (make it a folder of its own, or set XDG_STATE_HOME)</source>
        <translation>c’est un lien (faites-en un vrai dossier, ou définissez XDG_STATE_HOME)</translation>
    </message>
    <message>
        <source>it is not a folder (move the file away, or set XDG_STATE_HOME)</source>
        <translation>ce n’est pas un dossier (déplacez le fichier, ou définissez XDG_STATE_HOME)</translation>
    </message>
    <message>
        <source>it belongs to another user (make it a folder of your own, or set XDG_STATE_HOME)</source>
        <translation>il appartient à un autre utilisateur (créez un dossier à vous, ou définissez XDG_STATE_HOME)</translation>
    </message>
    <message>
        <source>others can write to it (chmod 700 it)</source>
        <translation>d’autres peuvent y écrire (chmod 700)</translation>
    </message>
    <message>
        <source>it is a link</source>
        <translation>c’est un lien</translation>
    </message>
    <message>
        <source>it cannot be examined</source>
        <translation>impossible à examiner</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is too large to be a journal</source>
        <translation>trop grand pour un journal</translation>
    </message>
    <message>
        <source>it became shorter while it was read</source>
        <translation>raccourci pendant la lecture</translation>
    </message>
    <message>
        <source>it is damaged at line %1 (%2)</source>
        <extracomment>%2 says what is damaged (&quot;the batch line&quot;).</extracomment>
        <translation>endommagé à la ligne %1 (%2)</translation>
    </message>
    <message>
        <source>not a journal of this program</source>
        <translation>pas un journal de ce programme</translation>
    </message>
    <message>
        <source>the batch line</source>
        <translation>la ligne du lot</translation>
    </message>
    <message>
        <source>the folder line</source>
        <translation>la ligne du dossier</translation>
    </message>
    <message>
        <source>the folder&apos;s path</source>
        <translation>le chemin du dossier</translation>
    </message>
    <message>
        <source>the mount line</source>
        <translation>la ligne du montage</translation>
    </message>
    <message>
        <source>the created line</source>
        <translation>la ligne de création</translation>
    </message>
    <message>
        <source>the options line</source>
        <translation>la ligne des options</translation>
    </message>
    <message>
        <source>the steps line</source>
        <translation>la ligne des étapes</translation>
    </message>
    <message>
        <source>the journal ends within its moves</source>
        <translation>le journal s’arrête au milieu de ses déplacements</translation>
    </message>
    <message>
        <source>its checksum does not match</source>
        <translation>sa somme de contrôle ne correspond pas</translation>
    </message>
    <message>
        <source>not a move</source>
        <translation>pas un déplacement</translation>
    </message>
    <message>
        <source>the inode of a move</source>
        <translation>l’inode d’un déplacement</translation>
    </message>
    <message>
        <source>a name that is not one entry of the folder</source>
        <translation>un nom qui n’est pas une entrée du dossier</translation>
    </message>
    <message>
        <source>no begin line after the moves</source>
        <translation>pas de ligne de début après les déplacements</translation>
    </message>
    <message>
        <source>a second begin line</source>
        <translation>une seconde ligne de début</translation>
    </message>
    <message>
        <source>an identity line</source>
        <translation>une ligne d’identité</translation>
    </message>
    <message>
        <source>a claim line</source>
        <translation>une ligne de réservation</translation>
    </message>
    <message>
        <source>a line of no known kind</source>
        <translation>une ligne d’un type inconnu</translation>
    </message>
    <message>
        <source>it is not a journal of this program</source>
        <translation>ce n’est pas un journal de ce programme</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>illisible</translation>
    </message>
    <message>
        <source>it is damaged near its end (a checksum does not match)</source>
        <translation>endommagé vers la fin (une somme de contrôle ne correspond pas)</translation>
    </message>
    <message>
        <source>it is damaged (a line is far too long)</source>
        <translation>endommagé (une ligne est bien trop longue)</translation>
    </message>
    <message>
        <source>it has no marker of its state</source>
        <translation>sans marque de son état</translation>
    </message>
    <message>
        <source>it keeps being replaced</source>
        <translation>remplacé sans cesse</translation>
    </message>
    <message>
        <source>there is no state folder: neither XDG_STATE_HOME nor HOME is set to an absolute path (set one of them)</source>
        <translation>il n’y a pas de dossier d’état&#xa0;: ni XDG_STATE_HOME ni HOME n’est un chemin absolu (définissez l’un des deux)</translation>
    </message>
    <message>
        <source>the lock file %1 cannot be used: %2</source>
        <translation>le fichier de verrou %1 est inutilisable&#xa0;: %2</translation>
    </message>
    <message>
        <source>it belongs to another folder</source>
        <translation>il appartient à un autre dossier</translation>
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
    <message>
        <source>Only entries &amp;matching:</source>
        <translation>Seulement les entrées &amp;correspondant à&#xa0;:</translation>
    </message>
    <message>
        <source>all, or patterns such as *.jpg</source>
        <translation>toutes, ou des motifs comme *.jpg</translation>
    </message>
    <message>
        <source>Shell patterns, separated by spaces: only the entries whose names match one are renamed; the others keep their names</source>
        <translation>Motifs du shell, séparés par des espaces&#xa0;: seules les entrées dont le nom correspond à l’un d’eux sont renommées&#xa0;; les autres gardent leur nom</translation>
    </message>
    <message>
        <source>&amp;Keep extensions</source>
        <translation>Garder les e&amp;xtensions</translation>
    </message>
    <message>
        <source>Give each new name the entry&apos;s own extension (photo.JPG stays a .JPG)</source>
        <translation>Donner à chaque nouveau nom l’extension de son entrée (photo.JPG reste un .JPG)</translation>
    </message>
    <message>
        <source>Carry out c&amp;hains and swaps</source>
        <translation>Effectuer c&amp;haînes et échanges</translation>
    </message>
    <message>
        <source>Rename in a working order, through temporary names where needed, so that a new name held by another entry of the batch is taken</source>
        <translation>Renommer dans un ordre qui aboutit, par des noms temporaires si besoin, pour qu’un nouveau nom porté par une autre entrée du lot soit bien pris</translation>
    </message>
    <message>
        <source>&amp;Start from the Entries</source>
        <translation>&amp;Partir des entrées</translation>
    </message>
    <message>
        <source>Take the entries&apos; own names as the new names, to edit them here (F2 or typing on a line; Ctrl+Z undoes an edit)</source>
        <translation>Prendre les noms des entrées comme nouveaux noms, pour les modifier ici (F2 ou saisie sur une ligne&#xa0;; Ctrl+Z annule une modification)</translation>
    </message>
    <message>
        <source>Sa&amp;ve Names…</source>
        <translation>&amp;Enregistrer les noms…</translation>
    </message>
    <message>
        <source>Save the edited names as a names file</source>
        <translation>Enregistrer les noms modifiés comme fichier de noms</translation>
    </message>
    <message>
        <source>Vuvavir — Edited Names (Not Saved)</source>
        <translation>Vuvavir — Noms modifiés (non enregistrés)</translation>
    </message>
    <message>
        <source>Save the Names</source>
        <translation>Enregistrer les noms</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Fichiers texte (*.txt);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Save the Edited Names?</source>
        <translation>Enregistrer les noms modifiés&#xa0;?</translation>
    </message>
    <message>
        <source>The names edited in the preview are not saved. Save them as a names file before closing?</source>
        <translation>Les noms modifiés dans l’aperçu ne sont pas enregistrés. Les enregistrer comme fichier de noms avant de fermer&#xa0;?</translation>
    </message>
    <message>
        <source>Drop a UTF-8 text file here, or choose one: one new name per line, or a .csv or .tsv file of old and new names.</source>
        <translation>Déposez un fichier texte UTF-8 ici, ou choisissez-en un&#xa0;: un nouveau nom par ligne, ou un fichier .csv ou .tsv d’anciens et de nouveaux noms.</translation>
    </message>
    <message>
        <source>As file managers sort them</source>
        <translation>Comme les gestionnaires de fichiers</translation>
    </message>
    <message>
        <source>By date modified (oldest first)</source>
        <translation>Par date de modification (plus ancien d’abord)</translation>
    </message>
    <message>
        <source>By size (smallest first)</source>
        <translation>Par taille (plus petit d’abord)</translation>
    </message>
    <message>
        <source>Rev&amp;erse</source>
        <translation>&amp;Inverser</translation>
    </message>
    <message>
        <source>Take the entries in the reverse of that order</source>
        <translation>Prendre les entrées dans l’ordre inverse</translation>
    </message>
    <message>
        <source>The names edited in the preview are not saved, and the names file chosen replaces them. Save them as a names file first?</source>
        <translation>Les noms modifiés dans l’aperçu ne sont pas enregistrés, et le fichier de noms choisi les remplace. Les enregistrer d’abord comme fichier de noms&#xa0;?</translation>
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
        <source>Names files (*.txt *.csv *.tsv);;All files (*)</source>
        <translation>Fichiers de noms (*.txt *.csv *.tsv);;Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>vuvavir::PlanModel</name>
    <message>
        <source>Not renamed: %1</source>
        <translation>Non renommée&#xa0;: %1</translation>
    </message>
    <message>
        <source>Edited, not saved</source>
        <translation>Modifié, non enregistré</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nouveau nom</translation>
    </message>
</context>
<context>
    <name>vuvavir::Planning</name>
    <message>
        <source>the new name is held by an entry that this batch renames later (a chain or a swap)</source>
        <translation>le nouveau nom est porté par une entrée que ce lot renomme plus tard (une chaîne ou un échange)</translation>
    </message>
    <message>
        <source>the new name is taken by an entry outside the batch</source>
        <translation>le nouveau nom est déjà pris par une entrée hors du lot</translation>
    </message>
    <message>
        <source>the new name is taken by an earlier pair of this batch</source>
        <translation>le nouveau nom est déjà pris par une paire précédente de ce lot</translation>
    </message>
    <message>
        <source>the new name is held by an entry of this batch that keeps its name</source>
        <translation>le nouveau nom est porté par une entrée de ce lot qui garde son nom</translation>
    </message>
    <message>
        <source>the folder has no entry of this name</source>
        <translation>le dossier n’a aucune entrée de ce nom</translation>
    </message>
    <message>
        <source>the entry of this name takes no part (it is hidden or not chosen)</source>
        <translation>l’entrée de ce nom ne participe pas (elle est cachée ou non choisie)</translation>
    </message>
    <message>
        <source>the old name is named more than once</source>
        <translation>l’ancien nom figure plus d’une fois</translation>
    </message>
    <message numerus="yes">
        <source>Directory has %n files but file lists %1.</source>
        <extracomment>The English text is fixed as it stands, &quot;1 files&quot; and &quot;1 names&quot; too; %1 is &quot;%n names&quot;.</extracomment>
        <translation>
            <numerusform>Le dossier contient %n fichier, mais le fichier de noms liste %1.</numerusform>
            <numerusform>Le dossier contient %n fichiers, mais le fichier de noms liste %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n names</source>
        <comment>in the fixed count-mismatch text</comment>
        <translation>
            <numerusform>%n nom</numerusform>
            <numerusform>%n noms</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vuvavir::PreviewView</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>Tout &amp;sélectionner</translation>
    </message>
    <message>
        <source>Not used: %1.</source>
        <translation>Non utilisé&#xa0;: %1.</translation>
    </message>
    <message>
        <source>“%1” will not be renamed: %2.</source>
        <translation>L’entrée «&#xa0;%1&#xa0;» ne sera pas renommée&#xa0;: %2.</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(vide)</translation>
    </message>
    <message>
        <source>New name of %1</source>
        <translation>Nouveau nom de %1</translation>
    </message>
</context>
<context>
    <name>vuvavir::RenameEngine</name>
    <message>
        <source>the new name is empty</source>
        <translation>le nouveau nom est vide</translation>
    </message>
    <message>
        <source>the new name is . or ..</source>
        <translation>le nouveau nom est . ou ..</translation>
    </message>
    <message>
        <source>the new name contains a slash</source>
        <translation>le nouveau nom contient une barre oblique</translation>
    </message>
    <message>
        <source>the new name contains a NUL character</source>
        <translation>le nouveau nom contient un caractère NUL</translation>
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
<context>
    <name>vuvavir::WindowPresenter</name>
    <message numerus="yes">
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln entrée</numerusform>
            <numerusform>%Ln entrées</numerusform>
        </translation>
    </message>
    <message>
        <source>The last batch in this folder did not finish. Resume it, or undo it to put the old names back.</source>
        <translation>Le dernier lot de ce dossier n’a pas été terminé. Reprenez-le, ou défaites-le pour rendre aux entrées leurs anciens noms.</translation>
    </message>
    <message>
        <source>The last batch in this folder did not finish: %1 of %2 will be renamed by Resume. Resume it, or undo it to put the old names back.</source>
        <translation>Le dernier lot de ce dossier n’a pas été terminé&#xa0;: Reprendre renommera %1 sur %2. Reprenez-le, ou défaites-le pour rendre aux entrées leurs anciens noms.</translation>
    </message>
    <message>
        <source>Another batch is renaming entries in this folder right now.</source>
        <translation>Un autre lot renomme en ce moment des entrées de ce dossier.</translation>
    </message>
    <message numerus="yes">
        <source>%1; %Ln will be skipped (see Details).</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, all the entries of the preview; %Ln counts those to be skipped.</extracomment>
        <translation>
            <numerusform>%1&#xa0;; %Ln sera ignorée (voir Détails).</numerusform>
            <numerusform>%1&#xa0;; %Ln seront ignorées (voir Détails).</numerusform>
        </translation>
    </message>
    <message>
        <source>Every entry already has its new name; nothing will be renamed.</source>
        <translation>Chaque entrée porte déjà son nouveau nom&#xa0;; rien ne sera renommé.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries will be renamed.</source>
        <translation>
            <numerusform>%Ln entrée sera renommée.</numerusform>
            <numerusform>%Ln entrées seront renommées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries already have their new names.</source>
        <translation>
            <numerusform>%Ln entrée porte déjà son nouveau nom.</numerusform>
            <numerusform>%Ln entrées portent déjà leur nouveau nom.</numerusform>
        </translation>
    </message>
    <message>
        <source>not renamed</source>
        <translation>non renommée</translation>
    </message>
    <message>
        <source>Cannot list the folder “%1”.</source>
        <translation>Impossible de lister le dossier «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Could not save the names as “%1”.</source>
        <translation>Impossible d’enregistrer les noms sous «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>it has its new name already; Undo gives it its old name back</source>
        <translation>elle porte déjà son nouveau nom&#xa0;; Défaire lui rend son ancien nom</translation>
    </message>
    <message>
        <source>it has its old name back already</source>
        <translation>elle a déjà retrouvé son ancien nom</translation>
    </message>
    <message>
        <source>it is at neither name; Resume and Undo leave it alone</source>
        <translation>elle ne porte aucun des deux noms&#xa0;; Reprendre et Défaire la laissent telle quelle</translation>
    </message>
    <message>
        <source>this name has no entry: the folder has %1</source>
        <translation>ce nom n’a pas d’entrée&#xa0;: le dossier contient %1</translation>
    </message>
    <message>
        <source>These pairs will not be renamed:</source>
        <translation>Ces paires ne seront pas renommées&#xa0;:</translation>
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
        <extracomment>%1 is the count done so far, %Ln all of them.</extracomment>
        <translation>Renommage de %1 sur %2…</translation>
    </message>
    <message numerus="yes">
        <source>Putting back %1 of %Ln names…</source>
        <translation>
            <numerusform>Rétablissement des noms&#xa0;: %1 sur %Ln…</numerusform>
            <numerusform>Rétablissement des noms&#xa0;: %1 sur %Ln…</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finishing the last batch: %1 of %Ln names…</source>
        <translation>
            <numerusform>Achèvement du dernier lot&#xa0;: %1 sur %Ln…</numerusform>
            <numerusform>Achèvement du dernier lot&#xa0;: %1 sur %Ln…</numerusform>
        </translation>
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
    <message numerus="yes">
        <source>the folder has %1 but the names file lists %Ln names</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, %Ln counts the names.</extracomment>
        <translation>
            <numerusform>le dossier contient %1 mais le fichier de noms liste %Ln nom</numerusform>
            <numerusform>le dossier contient %1 mais le fichier de noms liste %Ln noms</numerusform>
        </translation>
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
    <message numerus="yes">
        <source>Renamed %1; %Ln were skipped.</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, those renamed; %Ln counts the skipped ones.</extracomment>
        <translation>
            <numerusform>Renommage effectué pour %1&#xa0;; %Ln a été ignorée.</numerusform>
            <numerusform>Renommage effectué pour %1&#xa0;; %Ln ont été ignorées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %1; %Ln already had their new names.</source>
        <extracomment>%1 is &quot;%Ln entries&quot;, those renamed; %Ln counts those that had their names.</extracomment>
        <translation>
            <numerusform>Renommage effectué pour %1&#xa0;; %Ln portait déjà son nouveau nom.</numerusform>
            <numerusform>Renommage effectué pour %1&#xa0;; %Ln portaient déjà leur nouveau nom.</numerusform>
        </translation>
    </message>
    <message>
        <source>Renamed the one entry.</source>
        <translation>L’unique entrée a été renommée.</translation>
    </message>
    <message numerus="yes">
        <source>Renamed all %Ln entries.</source>
        <translation>
            <numerusform>%Ln entrée a été renommée.</numerusform>
            <numerusform>Les %Ln entrées ont toutes été renommées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undid the last batch: %1; %Ln could not be put back.</source>
        <extracomment>%1 is &quot;%Ln entries have their old names again&quot;; %Ln counts those that could not.</extracomment>
        <translation>
            <numerusform>Dernier lot défait&#xa0;: %1&#xa0;; %Ln n’a pas pu être rétablie.</numerusform>
            <numerusform>Dernier lot défait&#xa0;: %1&#xa0;; %Ln n’ont pas pu être rétablies.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries have their old names again</source>
        <translation>
            <numerusform>%Ln entrée a retrouvé son ancien nom</numerusform>
            <numerusform>%Ln entrées ont retrouvé leur ancien nom</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undid the last batch: %Ln entries have their old names again.</source>
        <translation>
            <numerusform>Dernier lot défait&#xa0;: %Ln entrée a retrouvé son ancien nom.</numerusform>
            <numerusform>Dernier lot défait&#xa0;: %Ln entrées ont retrouvé leur ancien nom.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished the last batch: %1; %Ln were skipped.</source>
        <extracomment>%1 is &quot;%Ln entries have their new names&quot;; %Ln counts the skipped ones.</extracomment>
        <translation>
            <numerusform>Dernier lot terminé&#xa0;: %1&#xa0;; %Ln a été ignorée.</numerusform>
            <numerusform>Dernier lot terminé&#xa0;: %1&#xa0;; %Ln ont été ignorées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln entries have their new names</source>
        <translation>
            <numerusform>%Ln entrée porte son nouveau nom</numerusform>
            <numerusform>%Ln entrées portent leur nouveau nom</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Finished the last batch: %Ln entries have their new names.</source>
        <translation>
            <numerusform>Dernier lot terminé&#xa0;: %Ln entrée porte son nouveau nom.</numerusform>
            <numerusform>Dernier lot terminé&#xa0;: %Ln entrées portent leur nouveau nom.</numerusform>
        </translation>
    </message>
    <message>
        <source>These entries could not get their old names back:</source>
        <translation>Ces entrées n’ont pas pu retrouver leur ancien nom&#xa0;:</translation>
    </message>
    <message>
        <source>These pairs were not renamed:</source>
        <translation>Ces paires n’ont pas été renommées&#xa0;:</translation>
    </message>
    <message numerus="yes">
        <source>this entry has no name: the names file lists %Ln names</source>
        <translation>
            <numerusform>cette entrée n’a pas de nom&#xa0;: le fichier de noms liste %Ln nom</numerusform>
            <numerusform>cette entrée n’a pas de nom&#xa0;: le fichier de noms liste %Ln noms</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, but the journal could not record the end of the batch, so it counts as interrupted. Resume it, or undo it to put the old names back.</source>
        <translation>%1, mais le journal n’a pas pu noter la fin du lot, qui compte donc comme interrompu. Reprenez-le, ou défaites-le pour rendre aux entrées leurs anciens noms.</translation>
    </message>
    <message numerus="yes">
        <source>Put back %Ln old names</source>
        <translation>
            <numerusform>%Ln ancien nom rétabli</numerusform>
            <numerusform>%Ln anciens noms rétablis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Gave %Ln entries their new names</source>
        <translation>
            <numerusform>%Ln entrée a reçu son nouveau nom</numerusform>
            <numerusform>%Ln entrées ont reçu leur nouveau nom</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Renamed %Ln entries</source>
        <translation>
            <numerusform>%Ln entrée renommée</numerusform>
            <numerusform>%Ln entrées renommées</numerusform>
        </translation>
    </message>
    <message>
        <source>Could not keep the edited names in a temporary file: %1.</source>
        <translation>Impossible de conserver les noms modifiés dans un fichier temporaire&#xa0;: %1.</translation>
    </message>
    <message>
        <source>These lines are what Resume would still do and what Undo would put back: resume or undo the last batch before editing names.</source>
        <translation>Ces lignes sont ce que Reprendre ferait encore et ce que Défaire remettrait en place&#xa0;: reprenez ou défaites le dernier lot avant de modifier des noms.</translation>
    </message>
</context>
</TS>
