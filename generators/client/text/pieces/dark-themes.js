/* the dark themes, and whether the page shows one of them */
Dravona.darkThemes = ['.theme-cyborg', '.theme-darkly', '.theme-slate', '.theme-superhero'];
Dravona.darkTheme = () => Dravona.darkThemes.some((selector) => $j(selector).length > 0);
Dravona.lightTheme = () => !Dravona.darkTheme();

