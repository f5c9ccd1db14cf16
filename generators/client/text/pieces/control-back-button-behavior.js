/* in the installed app (standalone display), the back button closes the app, or goes back where it cannot be closed */
Dravona.controlBackButtonBehavior = () => {
	var standalone = (typeof window.matchMedia == 'function' && window.matchMedia('(display-mode: standalone)').matches)
		|| window.navigator.standalone === true;
	if(!standalone) return;

	history.pushState(null, '', location.href);
	window.addEventListener('popstate', () => {
		window.close();
		history.back();
	});
};

