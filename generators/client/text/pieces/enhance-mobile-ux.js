/*
 * Adapts the page once to an extra-small screen. Inside a Bootstrap modal's frame (also one whose
 * modal has not begun to show yet, and so has no size) it first waits until the modal has opened (its opening transition over and the modal sized, which its
 * shown.bs.modal event says) and the frame has been laid out at that size, whichever comes last:
 * only then does the frame measure the width it keeps.
 */
Dravona.enhanceMobileUX = () => {
	var parentModal = Dravona._framingModal();
	if(parentModal && parentModal.hasClass('modal') && !Dravona._enhanceMobileUXModalDeferred) {
		Dravona._enhanceMobileUXModalDeferred = true;
		Dravona._afterModalOpened(parentModal, Dravona.enhanceMobileUX);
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


/*
 * Calls `done` once the Bootstrap modal `modal` (of this window or the parent's) has opened and this
 * window has been laid out after it: at once when it has (the modal plugin marks the modals it makes),
 * else at its shown.bs.modal event; then after this window's next rendering, where it has taken the
 * modal's size.
 */
Dravona._afterModalOpened = (modal, done) => {
	var laidOut = () => window.requestAnimationFrame(() => {
		if(document.documentElement.clientWidth > 0) done();
		else $j(window).one('resize', laidOut);
	});

	// a modal that the modal plugin did not make says nothing: its Bootstrap state tells
	var opened = modal.data('dravonaOpened');
	if(opened === undefined) opened = modal.hasClass('in');
	if(opened) return laidOut();
	modal.one('shown.bs.modal', () => laidOut());
};

/* the modal of the parent window that holds this page's frame, shown or not yet; else the parent's visible modal, or null */
Dravona._framingModal = () => {
	try {
		var owner = window.frameElement;
		if(owner && window.parent !== window && window.parent.$j) {
			var modal = window.parent.$j(owner).closest('.modal, .inpage-modal');
			if(modal.length) return modal;
		}
	} catch(e) {
		// a parent window of another origin cannot be read
	}
	return Dravona.getParentModal();
};
