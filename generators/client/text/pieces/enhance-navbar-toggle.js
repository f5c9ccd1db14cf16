/* the navigation bar's toggle shows a cross while its menu is open */
Dravona.enhanceNavbarToggle = () => {
	if(Dravona._enhanceNavbarToggleCalled) return;
	Dravona._enhanceNavbarToggleCalled = true;

	$j('.navbar-toggle').on('click', () => {
		$j('.navbar-toggle .glyphicon').toggleClass('glyphicon-menu-hamburger glyphicon-remove');
	});
};

