/* adapts the page once to an extra-small screen; inside a Bootstrap modal's frame after its opening transition */
Dravona.enhanceMobileUX = () => {
	var parentModal = Dravona.getParentModal();
	if(parentModal && parentModal.hasClass('modal') && !Dravona._enhanceMobileUXModalDeferred) {
		Dravona._enhanceMobileUXModalDeferred = true;
		setTimeout(Dravona.enhanceMobileUX, 300);
		return;
	}

	if(Dravona._enhanceMobileUXCalled) return;
	Dravona._enhanceMobileUXCalled = true;

	if(!screen_size('xs')) return;

	Dravona.enhanceNavbarToggle();
	Dravona.fixDVActionButtonsToBottom();
	Dravona.promoteTableTitle();
	Dravona.noDVPanel();
};

